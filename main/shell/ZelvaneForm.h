#pragma once
// Base class of the main application's forms: texts come from the language library through
// `Traduire`, called at creation and again on the retranslate message.
#include <QDialog>
#include <QEvent>

class QPushButton;

namespace zelvane::app {

// A window message delivered to a form, in place of the original message queue.
class TWindowMessageEvent : public QEvent {
public:
  static QEvent::Type EventType();
  TWindowMessageEvent(unsigned message, qintptr wParam, qintptr lParam)
      : QEvent(EventType()), Message(message), WParam(wParam), LParam(lParam) {}
  unsigned Message;
  qintptr WParam;
  qintptr LParam;
  qintptr Result = 0;
};

class TZelvaneForm : public QDialog {
  Q_OBJECT
public:
  explicit TZelvaneForm(QWidget* parent = nullptr, int helpContext = 0);
  ~TZelvaneForm() override;

  // Sets every visible text of the form from the language library; the base does nothing.
  virtual void Traduire() {}
  // Derived forms call this once their controls exist (the original creation event).
  virtual void FormCreate();

  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int context) { FHelpContext = context; }
  QPushButton* btAide() const { return FbtAide; }
  void btAideClick();

  // Sends a window message synchronously to the form.
  qintptr SendMessage(unsigned message, qintptr wParam = 0, qintptr lParam = 0);

protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  // Window messages other than retranslate; returns true when handled.
  virtual bool WindowMessage(TWindowMessageEvent& message) { return false; }

private:
  QPushButton* FbtAide;
  int FHelpContext;
};

// Sends a message to every open form, the last created first.
void Broadcast(unsigned message, qintptr wParam = 0, qintptr lParam = 0);

// What the help button opens: a topic of the help file, or its contents (command 11).
struct THelpRequest {
  QString helpFile;
  QString formClass; // the asking form's class
  int command = 0; // 1 topic, 11 contents finder
  int context = 0;
};
using THelpHandler = void (*)(const THelpRequest&);
void SetHelpHandler(THelpHandler handler);
void SetHelpFile(const QString& file);

} // namespace zelvane::app
