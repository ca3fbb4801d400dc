#pragma once
// Message boxes behind an interface: the program shows them, tests and batch runs answer them.
#include <QDialog>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace zelvane::ui {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : unsigned {
  mbYes = 1u << 0, mbNo = 1u << 1, mbOK = 1u << 2, mbCancel = 1u << 3, mbAbort = 1u << 4,
  mbRetry = 1u << 5, mbIgnore = 1u << 6, mbAll = 1u << 7, mbNoToAll = 1u << 8, mbYesToAll = 1u << 9,
  mbHelp = 1u << 10,
};
using TMsgDlgButtons = unsigned;
constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;

// Modal results, with the numbers the original platform gives them.
enum TModalResult : int {
  mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
  mrAll = 8, mrNoToAll = 9, mrYesToAll = 10,
};

struct TMessageRequest {
  TMsgDlgType type = TMsgDlgType::mtInformation;
  QString caption; // empty: the application title
  QString text;
  // A long list that goes with the text (lines of an import's report): shown below it in a
  // scrolled area, the box kept within the screen.
  QString details;
  TMsgDlgButtons buttons = mbOK;
  int defaultResult = mrNone; // mrNone: the first button
  int helpContext = 0;
};

class IMessageSink {
public:
  virtual ~IMessageSink() = default;
  virtual int Ask(const TMessageRequest& request) = 0;
};

// The sink in force; the default shows a QMessageBox when a QApplication runs on a screen and the
// program installed the message boxes, otherwise writes the text to stderr and answers the default
// button.
IMessageSink& MessageSink();
// Called by a program with windows at start: the default sink's message boxes (a program without
// windows does not call it and links no widget code for them).
void InstallMessageBoxes();
// Replaces the sink (nullptr restores the default). The caller keeps ownership.
void SetMessageSink(IMessageSink* sink);
// A program's own modal windows may be shown: a display is there and no other sink than the
// default one answers the questions (no batch run, no test).
bool CanShowModalWindows();

// The window a message box belongs to, so that it opens in front of what the user sees: an open
// progress or wait window (they stay on top) first, else the modal window, else the active one.
QWidget* MessageBoxOwner();

// Records every request and answers from a queue (then the default button).
class TScriptedMessageSink : public IMessageSink {
public:
  int Ask(const TMessageRequest& request) override;
  void Answer(int result) { FAnswers.push_back(result); }
  std::vector<TMessageRequest> Requests;

private:
  std::vector<int> FAnswers;
};

// Installs a sink for the lifetime of the object.
class TMessageSinkScope {
public:
  explicit TMessageSinkScope(IMessageSink& sink);
  ~TMessageSinkScope();
  TMessageSinkScope(const TMessageSinkScope&) = delete;
  TMessageSinkScope& operator=(const TMessageSinkScope&) = delete;

private:
  IMessageSink* FPrevious;
};

void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

// The window the default sink shows for a request, placed within the available area of its screen;
// its exec() gives the QMessageBox::StandardButton clicked (0 when closed otherwise), which
// MessageBoxResult turns into the request's modal result.
std::unique_ptr<QDialog> MakeMessageBox(const TMessageRequest& request, QWidget* owner);
int MessageBoxResult(const TMessageRequest& request, int clicked);

// The result of a button set when nobody answers: the explicit default, else OK, Yes, then the first.
int DefaultResult(const TMessageRequest& request);

int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);
// A short text over its long list (see TMessageRequest::details).
int MessageDlgWithList(const QString& text, const QString& details, TMsgDlgType type, TMsgDlgButtons buttons);
int MessageDlgCaption(const QString& caption, const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                      int defaultResult = mrNone);
void ShowMessage(const QString& text);

} // namespace zelvane::ui
