#include "main/shell/ZelvaneForm.h"

#include "main/shell/HelpPages.h"
#include "shared/LanguageLibrary.h"
#include "shared/WindowMessages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>
#include <vector>


namespace zelvane::app {

namespace {
QString gHelpFile;
std::vector<TZelvaneForm*>& Forms() {
  static std::vector<TZelvaneForm*> forms; // creation order
  return forms;
}

// The page of the form's help context, or the contents.
void OpenHelp(const THelpRequest& r) {
  OpenHelpPage(r.command == 11 ? QString::fromLatin1(kHelpContents) : HelpPageOfContext(r.context, r.formClass));
}
THelpHandler gHelpHandler = &OpenHelp;

// Keeps the help button anchored to the right and bottom of its form.
class TAnchorFilter : public QObject {
public:
  TAnchorFilter(QPushButton* button) : QObject(button), FButton(button) {}
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Resize) {
      auto* w = static_cast<QWidget*>(watched);
      FButton->move(w->width() - FButton->width() - 8, w->height() - FButton->height() - 8);
    }
    return false;
  }

private:
  QPushButton* FButton;
};
} // namespace

QEvent::Type TWindowMessageEvent::EventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

TZelvaneForm::TZelvaneForm(QWidget* parent, int helpContext)
    : QDialog(parent), FbtAide(new QPushButton(shared::LanguageText(7959, "Aide"), this)), FHelpContext(helpContext) {
  FbtAide->setObjectName(QStringLiteral("btAide"));
  installEventFilter(new TAnchorFilter(FbtAide));
  connect(FbtAide, &QPushButton::clicked, this, [this] { btAideClick(); });
  Forms().push_back(this);
}

TZelvaneForm::~TZelvaneForm() { std::erase(Forms(), this); }

namespace {
// Every form's help button reads text 2 of the language library; without one it keeps its text.
void TranslateHelpButton(QPushButton& button) {
  const QString text = shared::LoadLanguageString(2);
  if (!shared::KeepsBuiltInText(text)) button.setText(text);
}
} // namespace

void TZelvaneForm::FormCreate() {
  TranslateHelpButton(*FbtAide);
  Traduire();
}

void TZelvaneForm::btAideClick() {
  THelpRequest r;
  r.helpFile = gHelpFile;
  r.formClass = QString::fromLatin1(metaObject()->className());
  if (FHelpContext != 0) {
    r.command = 1;
    r.context = FHelpContext;
  } else {
    r.command = 11;
  }
  gHelpHandler(r);
}

void TZelvaneForm::keyPressEvent(QKeyEvent* e) {
  // F1 in a window of its own asks for its help, as its help button does.
  if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier && isWindow()) {
    btAideClick();
    return;
  }
  QDialog::keyPressEvent(e);
}

qintptr TZelvaneForm::SendMessage(unsigned message, qintptr wParam, qintptr lParam) {
  TWindowMessageEvent e(message, wParam, lParam);
  QApplication::sendEvent(this, &e);
  return e.Result;
}

bool TZelvaneForm::event(QEvent* e) {
  if (e->type() == TWindowMessageEvent::EventType()) {
    auto& m = static_cast<TWindowMessageEvent&>(*e);
    if (m.Message == shared::WM_RETRANSLATE) {
      TranslateHelpButton(*FbtAide);
      Traduire();
      return true;
    }
    return WindowMessage(m);
  }
  return QDialog::event(e);
}

void Broadcast(unsigned message, qintptr wParam, qintptr lParam) {
  const std::vector<TZelvaneForm*> forms = Forms(); // a handler may create or free forms
  for (auto it = forms.crbegin(); it != forms.crend(); ++it)
    if (std::find(Forms().begin(), Forms().end(), *it) != Forms().end()) (*it)->SendMessage(message, wParam, lParam);
}

void SetHelpHandler(THelpHandler handler) { gHelpHandler = handler ? handler : &OpenHelp; }
void SetHelpFile(const QString& file) { gHelpFile = file; }

} // namespace zelvane::app
