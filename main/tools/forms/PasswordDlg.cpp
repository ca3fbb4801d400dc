#include "main/tools/forms/PasswordDlg.h"

#include "main/shell/ShellFlags.h"
#include "main/tools/AdminPassword.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelvane::tools::forms {

TPasswordDlg::TPasswordDlg(QWidget* parent) : TZelvaneForm(parent) {
  setObjectName(QStringLiteral("PasswordDlg"));
  setWindowTitle(QStringLiteral("Mode administrateur"));
  auto* label = new QLabel(QStringLiteral("Entrez le mot de passe administrateur :"), this);
  FPassword = new QLineEdit(this);
  FPassword->setObjectName(QStringLiteral("Password"));
  FPassword->setEchoMode(QLineEdit::Password);
  label->setBuddy(FPassword);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKBtn"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Annuler"), this);
  cancel->setObjectName(QStringLiteral("CancelBtn"));
  connect(ok, &QPushButton::clicked, this, &TPasswordDlg::OKBtnClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  btAide()->hide();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(FPassword);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  FormCreate();
}

void TPasswordDlg::OKBtnClick() {
  app::ShellFlags().AdministratorMode = TAdminPassword::Check(FPassword->text());
  FPassword->clear();
  accept();
}

} // namespace zelvane::tools::forms
