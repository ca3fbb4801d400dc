#include "converter/app/ConverterApp.h"

#include "platform/ini/Folders.h"
#include "platform/ui/Translations.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace zelvane::korvaconverter {

namespace {
converter::TConverterTexts& Library() {
  static converter::TConverterTexts texts;
  return texts;
}
} // namespace

converter::TConverterSettings& Settings() {
  static converter::TConverterSettings settings;
  return settings;
}

void LoadLanguageLibrary() {
  // A language whose library is missing would make every text "Non Traduit", the way back to
  // another language included: an installed one stands in for it.
  const int language = converter::TConverterTexts::InstalledOr(ini::ProgramFolder(), Settings().EffectiveLanguage());
  Library().Load(ini::ProgramFolder(), language);
  ui::SetPlatformLanguage(language);
}
void FreeLanguageLibrary() { Library().Free(); }
QString Tr(int id) { return Library().Text(id); }

QAbstractButton* HelpButton(QWidget* parent) {
  auto* button = new QPushButton(Tr(200), parent);
  button->setEnabled(false);
  return button;
}

QDialogButtonBox* DialogButtons(QDialog* dialog, const std::function<void()>& onOk, int okText) {
  auto* buttons = new QDialogButtonBox(dialog);
  buttons->addButton(HelpButton(dialog), QDialogButtonBox::HelpRole);
  buttons->addButton(Tr(201), QDialogButtonBox::RejectRole);
  buttons->addButton(Tr(okText), QDialogButtonBox::AcceptRole)->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, onOk] {
    if (onOk) onOk();
    dialog->accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

QPushButton* OkButton(QDialogButtonBox* buttons) {
  for (QAbstractButton* b : buttons->buttons())
    if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) return qobject_cast<QPushButton*>(b);
  return nullptr;
}

} // namespace zelvane::korvaconverter
