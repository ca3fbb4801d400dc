#include "main/dossier/forms/ArchiverDlg.h"
#include "shared/LanguageLibrary.h"

#include "main/dossier/DossierOpen.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace zelvane::dossier {

TArchiverDlg::TArchiverDlg(QWidget* parent) : TZelvaneForm(parent) {
  auto* layout = new QHBoxLayout(this);
  btOk = new QPushButton(this);
  btAnnuler = new QPushButton(this);
  btAide = new QPushButton(this);
  for (QPushButton* b : {btOk, btAnnuler, btAide}) layout->addWidget(b);
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btAnnuler, &QPushButton::clicked, this, &QDialog::reject);
  connect(btAide, &QPushButton::clicked, this, [this] { btAideClick(); });
  FormCreate();
}

void TArchiverDlg::FormCreate() {
  TZelvaneForm::FormCreate();
  btOk->setText(shared::LanguageText(0, QStringLiteral("O&k")));
  btAnnuler->setText(shared::LanguageText(1, "Annuler"));
  btAide->setText(shared::LanguageText(2, QStringLiteral("A&ide")));
}

} // namespace zelvane::dossier
