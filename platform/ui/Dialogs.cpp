#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

namespace zelvane::ui {

namespace {

QString gTitle = QStringLiteral("ZELVANE 7");

struct TButton {
  TMsgDlgBtn flag;
  int result;
  QMessageBox::StandardButton qt;
};
constexpr TButton kButtons[] = {
    {mbYes, mrYes, QMessageBox::Yes},         {mbNo, mrNo, QMessageBox::No},
    {mbOK, mrOk, QMessageBox::Ok},            {mbCancel, mrCancel, QMessageBox::Cancel},
    {mbAbort, mrAbort, QMessageBox::Abort},   {mbRetry, mrRetry, QMessageBox::Retry},
    {mbIgnore, mrIgnore, QMessageBox::Ignore}, {mbAll, mrAll, QMessageBox::YesToAll},
    {mbNoToAll, mrNoToAll, QMessageBox::NoToAll}, {mbYesToAll, mrYesToAll, QMessageBox::YesToAll},
    {mbHelp, mrNone, QMessageBox::Help},
};

bool HasDisplay() {
  return qobject_cast<QApplication*>(QCoreApplication::instance()) && QGuiApplication::platformName() != QLatin1String("offscreen");
}

class TDefaultSink : public IMessageSink {
public:
  int Ask(const TMessageRequest& r) override {
    if (!HasDisplay()) {
      std::fprintf(stderr, "%s: %s\n", qPrintable(r.caption.isEmpty() ? gTitle : r.caption), qPrintable(r.text));
      return DefaultResult(r);
    }
    QWidget* owner = MessageBoxOwner();
    QMessageBox box(owner);
    box.setWindowModality(Qt::ApplicationModal);
    // Over a window that stays on top, the box stays on top too.
    if (owner && owner->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
      box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setWindowTitle(r.caption.isEmpty() ? gTitle : r.caption);
    box.setText(r.text);
    switch (r.type) {
    case TMsgDlgType::mtWarning: box.setIcon(QMessageBox::Warning); break;
    case TMsgDlgType::mtError: box.setIcon(QMessageBox::Critical); break;
    case TMsgDlgType::mtInformation: box.setIcon(QMessageBox::Information); break;
    case TMsgDlgType::mtConfirmation: box.setIcon(QMessageBox::Question); break;
    case TMsgDlgType::mtCustom: break;
    }
    QMessageBox::StandardButtons set;
    for (const TButton& b : kButtons)
      if ((r.buttons & b.flag) && b.flag != mbHelp) set |= b.qt;
    if (!set) set = QMessageBox::Ok;
    box.setStandardButtons(set);
    const int def = DefaultResult(r);
    for (const TButton& b : kButtons)
      if (b.result == def && (set & b.qt)) box.setDefaultButton(b.qt);
    const auto clicked = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const TButton& b : kButtons)
      if (b.qt == clicked && (r.buttons & b.flag)) return b.result;
    return r.buttons & mbCancel ? mrCancel : def;
  }
};

TDefaultSink gDefault;
IMessageSink* gSink = nullptr;

} // namespace

QWidget* MessageBoxOwner() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
  QWidget* onTop = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && !w->isMinimized() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
        !qobject_cast<QMessageBox*>(w) && (w->windowType() == Qt::Dialog || w->windowType() == Qt::Window || w->windowType() == Qt::Tool))
      onTop = w; // the last one shown of them
  if (onTop) return onTop;
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

IMessageSink& MessageSink() { return gSink ? *gSink : gDefault; }
void SetMessageSink(IMessageSink* sink) { gSink = sink; }
bool CanShowModalWindows() { return gSink == nullptr && HasDisplay(); }

int TScriptedMessageSink::Ask(const TMessageRequest& request) {
  Requests.push_back(request);
  if (FAnswers.empty()) return DefaultResult(request);
  const int a = FAnswers.front();
  FAnswers.erase(FAnswers.begin());
  return a;
}

TMessageSinkScope::TMessageSinkScope(IMessageSink& sink) : FPrevious(gSink) { gSink = &sink; }
TMessageSinkScope::~TMessageSinkScope() { gSink = FPrevious; }

void SetApplicationTitle(const QString& title) { gTitle = title; }
QString ApplicationTitle() { return gTitle; }

int DefaultResult(const TMessageRequest& r) {
  if (r.defaultResult != mrNone) return r.defaultResult;
  if (r.buttons & mbOK) return mrOk;
  if (r.buttons & mbYes) return mrYes;
  for (const TButton& b : kButtons)
    if (r.buttons & b.flag) return b.result;
  return mrOk;
}

int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext) {
  TMessageRequest r;
  r.type = type;
  r.text = text;
  r.buttons = buttons;
  r.helpContext = helpContext;
  return MessageSink().Ask(r);
}

int MessageDlgCaption(const QString& caption, const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                      int defaultResult) {
  TMessageRequest r;
  r.type = type;
  r.caption = caption;
  r.text = text;
  r.buttons = buttons;
  r.defaultResult = defaultResult;
  return MessageSink().Ask(r);
}

void ShowMessage(const QString& text) { MessageDlg(text, TMsgDlgType::mtCustom, mbOK); }

} // namespace zelvane::ui
