/*
 * Asks for the administrator password. On OK it sets the shell's administrator mode to the result
 * of TAdminPassword::Check and clears the field.
 */
#include "main/settings/forms/PasswordDlg.h"

#include "main/shell/ShellFlags.h"
#include "main/settings/AdminPassword.h"
#include "main/settings/forms/FormButtons.h"
#include "shared/LanguageLibrary.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelvane::settings::forms {

TPasswordDlg::TPasswordDlg(QWidget* parent) : TZelvaneForm(parent) {
  setObjectName(QStringLiteral("PasswordDlg"));
  setWindowTitle(shared::LanguageText(8222, "Mode administrateur"));
  auto* label = new QLabel(shared::LanguageText(8223, "Entrez le mot de passe administrateur :"), this);
  FPassword = new QLineEdit(this);
  FPassword->setObjectName(QStringLiteral("Password"));
  FPassword->setEchoMode(QLineEdit::Password);
  label->setBuddy(FPassword);
  const TOkCancel buttons = OkCancelRow(this, "OKBtn", "CancelBtn", QStringLiteral("OK"), shared::LanguageText(1, "Annuler"));
  connect(buttons.Ok, &QPushButton::clicked, this, &TPasswordDlg::OKBtnClick);
  // The help button from TZelvaneForm is hidden in this dialog.
  btAide()->hide();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(FPassword);
  layout->addLayout(buttons.Row);
  FPassword->setFocus(); // else the default button takes it and typing goes nowhere
  FormCreate();
}

void TPasswordDlg::OKBtnClick() {
  // A wrong password turns administrator mode off rather than leaving it as it was. The text is
  // cleared, and the dialog is accepted either way.
  app::ShellFlags().AdministratorMode = TAdminPassword::Check(FPassword->text());
  FPassword->clear();
  accept();
}

} // namespace zelvane::settings::forms
