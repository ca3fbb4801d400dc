#include "converter/app/LangueActiveDlg.h"

#include "converter/app/ConverterApp.h"
#include "platform/ini/Folders.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zelvane::korvaconverter {

TLangueActiveDlg::TLangueActiveDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Tr(100));
  auto* layout = new QVBoxLayout(this);
  rbUseZelvaneLanguage = new QRadioButton(Tr(101), this);
  rbUseTheFollowingLanguage = new QRadioButton(Tr(102), this);
  lbLangues = new QListWidget(this);
  lbLangues->addItems({Tr(103), Tr(104), Tr(105)});
  // Only the languages whose library is installed can be chosen (when none is, no choice is worse
  // than another).
  const QString folder = ini::ProgramFolder();
  const int fallback = converter::TConverterTexts::InstalledOr(folder, 0);
  for (int language = 1; language <= 3 && fallback != 0; ++language)
    if (!converter::TConverterTexts::Installed(folder, language))
      lbLangues->item(language - 1)->setFlags(Qt::NoItemFlags);
  lbLangues->setCurrentRow(converter::TConverterTexts::InstalledOr(folder, Settings().EffectiveLanguage()) - 1);
  const bool suite = Settings().Langue == 0;
  rbUseZelvaneLanguage->setChecked(suite);
  rbUseTheFollowingLanguage->setChecked(!suite);
  lbLangues->setEnabled(!suite);
  connect(rbUseZelvaneLanguage, &QRadioButton::clicked, this, [this] { lbLangues->setEnabled(false); });
  connect(rbUseTheFollowingLanguage, &QRadioButton::clicked, this, [this] { lbLangues->setEnabled(true); });
  layout->addWidget(rbUseZelvaneLanguage);
  layout->addWidget(rbUseTheFollowingLanguage);
  layout->addWidget(lbLangues);
  layout->addWidget(DialogButtons(this, [this] { btOkClick(); }));
}

void TLangueActiveDlg::btOkClick() {
  auto& s = Settings();
  if (rbUseZelvaneLanguage->isChecked()) {
    s.Langue = 0;
  } else {
    const QListWidgetItem* chosen = lbLangues->currentItem();
    if (chosen && chosen->flags().testFlag(Qt::ItemIsEnabled)) s.Langue = lbLangues->currentRow() + 1;
  }
  s.SaveLanguage();
}

} // namespace zelvane::korvaconverter
