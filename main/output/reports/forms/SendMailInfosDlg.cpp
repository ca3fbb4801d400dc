/*
 * Builds a small modal notice explaining what to type in the SMTP server and port fields, with a
 * single button that accepts it. Text is static, so the translated message can be read without
 * constructing the dialog.
 */
#include "main/output/reports/forms/SendMailInfosDlg.h"
#include "shared/LanguageLibrary.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelvane::reports::forms {

QString TSendMailInfosDlg::Text() {
  // The message uses \r\n line breaks, which the constructor converts for the label.
  return shared::LanguageText(8573, "Attention ! L'un et/ou l'autre des champs Serveur SMTP ou Port SMTP n'est pas renseigné.\r\n\r\n"
      "Le Port SMTP a généralement la valeur 25, sauf spécification contraire de votre administrateur système ou réseau "
      "(dans ce cas, demandez-lui la bonne valeur).\r\n\r\n"
      "La valeur pour le champ Serveur SMTP peut vous être communiquée par votre Fournisseur d'Accès Internet ou votre "
      "administrateur réseau ou système.\r\n \r\n"
      "Si vous utilisez Thunderbird, regardez dans Outils-Paramètres des comptes-Serveur sortant (SMTP)-Nom du serveur.");
}

TSendMailInfosDlg::TSendMailInfosDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SendMailInfosDlg"));
  setWindowTitle(shared::LanguageText(8429, "Information"));
  auto* layout = new QVBoxLayout(this);
  // Text() is copied first because QString::replace changes the string in place. Word wrap and a
  // minimum width of 460 keep the long paragraphs readable.
  Label1 = new QLabel(QString(Text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this);
  Label1->setWordWrap(true);
  Label1->setMinimumWidth(460);
  layout->addWidget(Label1);
  Button1 = new QPushButton(shared::LanguageText(8421, "Fermer"), this);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(Button1);
  layout->addLayout(row);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace zelvane::reports::forms
