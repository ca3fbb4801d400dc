/*
 * Builds the profile-name dialog and decides, on OK, whether the typed name may be used. The
 * editable combo lists the existing display profiles so one can be picked for replacement.
 * btOkClick asks TDisplayProfiles::CheckSave for a verdict and hands it FPath to fill. It then
 * warns, informs, asks for confirmation or accepts, and Path() is read once the dialog has closed
 * with OK.
 */
#include "main/settings/forms/ProfilSaveDlg.h"

#include "main/settings/DisplayProfiles.h"
#include "platform/ui/Dialogs.h"
#include "shared/LanguageLibrary.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelvane::settings::forms {

TProfilSaveDlg::TProfilSaveDlg(QWidget* owner, const QString& profileName) : TZelvaneForm(owner) {
  setObjectName(QStringLiteral("ProfilSaveDlg"));
  setWindowTitle(QStringLiteral("Enregistrer un profil"));
  FName = new QComboBox(this);
  FName->setObjectName(QStringLiteral("ebNom"));
  FName->setEditable(true);
  FName->setMaxVisibleItems(20);
  // NoInsert keeps a typed name out of the list; the name is read through currentText() when OK is
  // pressed.
  FName->setInsertPolicy(QComboBox::NoInsert);
  FName->addItems(TDisplayProfiles::Names());
  // Set after addItems so the given name shows in the edit field, not the first listed profile.
  FName->setEditText(profileName);
  auto* label = new QLabel(QStringLiteral("Nom :"), this);
  label->setBuddy(FName);
  auto* ok = new QPushButton(QStringLiteral("Ok"), this);
  ok->setObjectName(QStringLiteral("btOk"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(shared::LanguageText(1, "Annuler"), this);
  cancel->setObjectName(QStringLiteral("btCancel"));
  connect(ok, &QPushButton::clicked, this, &TProfilSaveDlg::btOkClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(label);
  row->addWidget(FName, 1);
  layout->addLayout(row);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {ok, cancel, btAide()}) buttons->addWidget(b);
  layout->addLayout(buttons);
  FName->setFocus();
  FormCreate();
}

void TProfilSaveDlg::btOkClick() {
  // FPath is passed here, so after accept() Path() holds the file this check reported.
  switch (TDisplayProfiles::CheckSave(FName->currentText(), &FPath)) {
    case TDisplayProfiles::TSaveCheck::Invalid:
      ui::MessageDlg(QStringLiteral("Nom de profil non valide"), ui::TMsgDlgType::mtWarning, ui::mbOK);
      return;
    case TDisplayProfiles::TSaveCheck::Reference:
      ui::MessageDlg(QStringLiteral("Vous ne pouvez pas remplacer un profil de référence. Merci de choisir un autre nom"),
                     ui::TMsgDlgType::mtInformation, ui::mbOK);
      return;
    case TDisplayProfiles::TSaveCheck::Replace:
      // Only an explicit Yes goes on to accept(); any other answer keeps the dialog open with the
      // name still editable.
      if (ui::MessageDlg(QStringLiteral("Le profil existe déjà sous ce nom. Etes-vous sûr de vouloir le remplacer ?"),
                         ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
      break;
    case TDisplayProfiles::TSaveCheck::New: break;
  }
  accept();
}

} // namespace zelvane::settings::forms
