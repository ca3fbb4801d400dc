/*
 * Routes the program's messages through one IMessageSink: a sink a test installs, or a default one
 * that shows a Qt dialog once InstallMessageBoxes has run and a screen is there, and otherwise
 * writes to stderr and returns the default answer. MessageDlg and its variants fill a
 * TMessageRequest; kButtons translates between its button flags, the mr results callers get and
 * Qt's standard buttons. MakeMessageBox builds a QMessageBox, or a dialog with a scrolled list
 * when the request has details, and MessageBoxResult maps the clicked button back. The sink
 * pointer is global, and TMessageSinkScope sets it and restores the one before.
 */
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <cstdio>

namespace zelvane::ui {

namespace {

// Caption for requests that have none, in dialogs and in the stderr text; SetApplicationTitle
// replaces it.
QString gTitle = QStringLiteral("ZELVANE 7");

struct TButton {
  TMsgDlgBtn flag;
  int result;
  QMessageBox::StandardButton qt;
};
// Order matters: DefaultResult falls back to the first flag set in this order, and
// MessageBoxResult to the first entry matching the click. mbAll and mbYesToAll share YesToAll, so
// a click on it gives mrAll when both flags are set.
constexpr TButton kButtons[] = {
    {mbYes, mrYes, QMessageBox::Yes},         {mbNo, mrNo, QMessageBox::No},
    {mbOK, mrOk, QMessageBox::Ok},            {mbCancel, mrCancel, QMessageBox::Cancel},
    {mbAbort, mrAbort, QMessageBox::Abort},   {mbRetry, mrRetry, QMessageBox::Retry},
    {mbIgnore, mrIgnore, QMessageBox::Ignore}, {mbAll, mrAll, QMessageBox::YesToAll},
    {mbNoToAll, mrNoToAll, QMessageBox::NoToAll}, {mbYesToAll, mrYesToAll, QMessageBox::YesToAll},
    {mbHelp, mrNone, QMessageBox::Help},
};

// A QApplication (by name: a program without windows links no widget code) on a real screen.
bool HasDisplay() {
  const QCoreApplication* app = QCoreApplication::instance();
  // The offscreen platform counts as no display, so programs run there take the stderr path.
  return app && app->inherits("QApplication") && QGuiApplication::platformName() != QLatin1String("offscreen");
}

QMessageBox::Icon IconOf(TMsgDlgType type) {
  switch (type) {
  case TMsgDlgType::mtWarning: return QMessageBox::Warning;
  case TMsgDlgType::mtError: return QMessageBox::Critical;
  case TMsgDlgType::mtInformation: return QMessageBox::Information;
  case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
  case TMsgDlgType::mtCustom: break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ButtonsOf(const TMessageRequest& r) {
  QMessageBox::StandardButtons set;
  for (const TButton& b : kButtons)
    if ((r.buttons & b.flag) && b.flag != mbHelp) set |= b.qt;
  if (!set) set = QMessageBox::Ok;
  return set;
}

QMessageBox::StandardButton DefaultButtonOf(const TMessageRequest& r, QMessageBox::StandardButtons set) {
  // The button marked default is the one whose result DefaultResult picks, if it is in the set;
  // otherwise none is marked.
  const int def = DefaultResult(r);
  for (const TButton& b : kButtons)
    if (b.result == def && (set & b.qt)) return b.qt;
  return QMessageBox::NoButton;
}

// A text over a long list: the icon and the text, the list in a scrolled read-only area, the
// buttons; exec() gives the standard button clicked.
std::unique_ptr<QDialog> MakeListBox(const TMessageRequest& r, QWidget* owner) {
  auto d = std::make_unique<QDialog>(owner);
  d->setObjectName(QStringLiteral("MessageWithList"));
  auto* grid = new QGridLayout(d.get());
  if (const QMessageBox::Icon icon = IconOf(r.type); icon != QMessageBox::NoIcon) {
    auto* picture = new QLabel(d.get());
    picture->setPixmap(QMessageBox::standardIcon(icon));
    grid->addWidget(picture, 0, 0, Qt::AlignTop);
  }
  auto* text = new QLabel(r.text, d.get());
  text->setObjectName(QStringLiteral("qt_msgbox_label"));
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  grid->addWidget(text, 0, 1);
  auto* list = new QPlainTextEdit(d.get());
  list->setObjectName(QStringLiteral("MessageList"));
  list->setReadOnly(true);
  list->setPlainText(r.details);
  list->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  grid->addWidget(list, 1, 0, 1, 2);
  const QMessageBox::StandardButtons set = ButtonsOf(r);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::StandardButtons(set.toInt()), d.get());
  grid->addWidget(buttons, 2, 0, 1, 2);
  grid->setColumnStretch(1, 1); // the text beside the icon, not the icon, takes the width
  // QMessageBox and QDialogButtonBox standard buttons share their values, which these casts and
  // the result of exec() rely on.
  if (QPushButton* def = buttons->button(QDialogButtonBox::StandardButton(int(DefaultButtonOf(r, set))))) {
    def->setDefault(true);
    def->setFocus();
  }
  QDialog* dialog = d.get();
  // exec() returns the clicked standard button's value, which MessageBoxResult compares with the
  // QMessageBox values in kButtons.
  QObject::connect(buttons, &QDialogButtonBox::clicked, dialog,
                   [dialog, buttons](QAbstractButton* b) { dialog->done(int(buttons->standardButton(b))); });
  // The list as wide as its longest line and as tall as its lines, within the screen's free area
  // (the window's frame and title bar counted).
  const QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  const QFontMetrics fm(list->font());
  // Half the text's one-line width is the floor, so a long text widens the box before its label
  // wraps.
  int longest = fm.horizontalAdvance(r.text) / 2;
  const QStringList lines = r.details.split(u'\n');
  for (const QString& line : lines) longest = std::max(longest, fm.horizontalAdvance(line));
  // Room around the lines: frame, document margins, a vertical scroll bar and a few pixels.
  const int chrome = 2 * list->frameWidth() + 2 * int(list->document()->documentMargin()) +
                     list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
  const int frame = 48; // title bar and borders
  // Example: on an area 1920 wide the width stays between 360 and 1440; on one 600 wide, between
  // 300 and 450.
  const int width = std::clamp(longest + chrome, std::min(360, area.width() / 2), area.width() * 3 / 4);
  list->setMinimumWidth(width);
  list->setMinimumHeight(4 * fm.lineSpacing() + chrome);
  // The list's four-line height is set first so that the size hint measures everything else; that
  // rest is taken from the free height to cap the list.
  const int others = d->sizeHint().height() - list->minimumHeight();
  const int wanted = int(lines.size()) * fm.lineSpacing() + chrome;
  list->setMinimumHeight(std::clamp(wanted, list->minimumHeight(), std::max(list->minimumHeight(), area.height() - frame - others)));
  d->adjustSize();
  QRect placed(QPoint(0, 0), d->size());
  placed.moveCenter(area.center());
  // The centred box is kept right of the area's left edge and half the frame below its top, so the
  // title bar stays on screen.
  d->move(std::max(area.left(), placed.left()), std::max(area.top() + frame / 2, placed.top()));
  return d;
}

// The message boxes, once a program with windows installed them.
int (*gShowMessageBox)(const TMessageRequest&) = nullptr;

class TDefaultSink : public IMessageSink {
public:
  int Ask(const TMessageRequest& r) override {
    if (!gShowMessageBox || !HasDisplay()) {
      std::fprintf(stderr, "%s: %s\n", qPrintable(r.caption.isEmpty() ? gTitle : r.caption), qPrintable(r.text));
      if (!r.details.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(r.details));
      // Without a display the default answer stands for the user's, so callers go on as if it was
      // clicked.
      return DefaultResult(r);
    }
    return gShowMessageBox(r);
  }
};

TDefaultSink gDefault;
IMessageSink* gSink = nullptr;

} // namespace

QWidget* MessageBoxOwner() {
  // Without a QApplication there are no widgets to own the box.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
  QWidget* onTop = nullptr;
  // A visible stay-on-top window is taken before the modal and the active window, so the box does
  // not open behind it; message boxes themselves are skipped.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && !w->isMinimized() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
        !qobject_cast<QMessageBox*>(w) && (w->windowType() == Qt::Dialog || w->windowType() == Qt::Window || w->windowType() == Qt::Tool))
      onTop = w; // the last one shown of them
  if (onTop) return onTop;
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

void InstallMessageBoxes() {
  gShowMessageBox = [](const TMessageRequest& r) {
    const std::unique_ptr<QDialog> box = MakeMessageBox(r, MessageBoxOwner());
    return MessageBoxResult(r, box->exec());
  };
}

IMessageSink& MessageSink() { return gSink ? *gSink : gDefault; }
void SetMessageSink(IMessageSink* sink) { gSink = sink; }
// While any sink is set, messages go to it, so modal windows are reported as not allowed.
bool CanShowModalWindows() { return gSink == nullptr && HasDisplay(); }

// Every request is recorded; answers are given once each in order, then the default answer.
int TScriptedMessageSink::Ask(const TMessageRequest& request) {
  Requests.push_back(request);
  if (FAnswers.empty()) return DefaultResult(request);
  const int a = FAnswers.front();
  FAnswers.erase(FAnswers.begin());
  return a;
}

// Scopes nest: each restores the sink set when it was made, so they must end in reverse order.
TMessageSinkScope::TMessageSinkScope(IMessageSink& sink) : FPrevious(gSink) { gSink = &sink; }
TMessageSinkScope::~TMessageSinkScope() { gSink = FPrevious; }

void SetApplicationTitle(const QString& title) { gTitle = title; }
QString ApplicationTitle() { return gTitle; }

std::unique_ptr<QDialog> MakeMessageBox(const TMessageRequest& r, QWidget* owner) {
  std::unique_ptr<QDialog> made;
  if (!r.details.isEmpty()) {
    made = MakeListBox(r, owner);
  } else {
    auto box = std::make_unique<QMessageBox>(owner);
    box->setText(r.text);
    box->setIcon(IconOf(r.type));
    const QMessageBox::StandardButtons set = ButtonsOf(r);
    box->setStandardButtons(set);
    if (const QMessageBox::StandardButton def = DefaultButtonOf(r, set); def != QMessageBox::NoButton) box->setDefaultButton(def);
    made = std::move(box);
  }
  made->setWindowModality(Qt::ApplicationModal);
  // Over a window that stays on top, the box stays on top too.
  if (owner && owner->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) made->setWindowFlag(Qt::WindowStaysOnTopHint);
  made->setWindowTitle(r.caption.isEmpty() ? gTitle : r.caption);
  return made;
}

// A value matching no requested button counts as Cancel when Cancel was offered, else as the
// default answer.
int MessageBoxResult(const TMessageRequest& r, int clicked) {
  for (const TButton& b : kButtons)
    if (int(b.qt) == clicked && (r.buttons & b.flag)) return b.result;
  return r.buttons & mbCancel ? mrCancel : DefaultResult(r);
}

// An explicit defaultResult wins, then OK, then Yes, then the first flag in kButtons order; no
// flag gives mrOk. Example: mbYes | mbNo gives mrYes.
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

int MessageDlgWithList(const QString& text, const QString& details, TMsgDlgType type, TMsgDlgButtons buttons) {
  TMessageRequest r;
  r.type = type;
  r.text = text;
  r.details = details;
  r.buttons = buttons;
  return MessageSink().Ask(r);
}

// mtCustom draws no icon.
void ShowMessage(const QString& text) { MessageDlg(text, TMsgDlgType::mtCustom, mbOK); }

} // namespace zelvane::ui
