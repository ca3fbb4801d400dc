/*
 * Builds a two-button dialog in which the first button accepts and the second rejects. Traduire
 * replaces the fixed French title with language string 5879.
 */
#include "main/dossier/forms/LoadErrorDlg.h"

#include "shared/LanguageLibrary.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace zelvane::dossier {

TLoadErrorDlg::TLoadErrorDlg(QWidget* parent) : TZelvaneForm(parent) {
  setWindowTitle(QStringLiteral("Erreur de récupération de données"));
  auto* layout = new QHBoxLayout(this);
  Button1 = new QPushButton(this);
  Button2 = new QPushButton(this);
  layout->addWidget(Button1);
  layout->addWidget(Button2);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  FormCreate();
}

void TLoadErrorDlg::Traduire() {
  setWindowTitle(shared::LoadLanguageString(5879));
  // Both buttons get their captions only here; until Traduire runs, they have none.
  Button1->setText(shared::LoadLanguageString(0));
  Button2->setText(shared::LoadLanguageString(1));
}

} // namespace zelvane::dossier
