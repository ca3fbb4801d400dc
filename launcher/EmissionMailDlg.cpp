#include "launcher/EmissionMailDlg.h"

#include "launcher/HoverBold.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zelvane::launcher {

TEmissionMailDlg::TEmissionMailDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("EmissionMailDlg"));
  gbEmissionMail = new QGroupBox(this);
  rbContact1 = new QRadioButton(gbEmissionMail);
  rbContact2 = new QRadioButton(gbEmissionMail);
  rbContact1->setChecked(true);
  stFonctionContact1 = new QLabel(gbEmissionMail);
  stFonctionContact2 = new QLabel(gbEmissionMail);
  for (QLabel* l : {stFonctionContact1, stFonctionContact2}) l->setIndent(24);
  auto* group = new QVBoxLayout(gbEmissionMail);
  group->addWidget(rbContact1);
  group->addWidget(stFonctionContact1);
  group->addWidget(rbContact2);
  group->addWidget(stFonctionContact2);

  btOk = new QPushButton(this);
  btOk->setDefault(true);
  btAide = new QPushButton(this); // no help file ships
  btAnnuler = new QPushButton(this);
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btAnnuler, &QPushButton::clicked, this, &QDialog::reject);
  auto* hover = new THoverBold(this);
  for (QPushButton* b : {btOk, btAide, btAnnuler}) hover->Watch(b);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btOk);
  buttons->addWidget(btAnnuler);
  buttons->addWidget(btAide);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(gbEmissionMail);
  layout->addLayout(buttons);
}

void TEmissionMailDlg::Translate(const TLauncherTexts& texts) {
  setWindowTitle(texts.Text(200));
  gbEmissionMail->setTitle(texts.Text(201));
  rbContact1->setText(texts.Text(202));
  rbContact2->setText(texts.Text(203));
  stFonctionContact1->setText(texts.Text(204));
  stFonctionContact2->setText(texts.Text(205));
  btOk->setText(texts.Text(100));
  btAide->setText(texts.Text(101));
  btAnnuler->setText(texts.Text(102));
}

void TEmissionMailDlg::SetAvailable(bool contact1, bool contact2) {
  rbContact1->setEnabled(contact1);
  stFonctionContact1->setEnabled(contact1);
  rbContact2->setEnabled(contact2);
  stFonctionContact2->setEnabled(contact2);
  if (!contact1 && contact2) rbContact2->setChecked(true);
  btOk->setEnabled(contact1 || contact2);
}

int TEmissionMailDlg::Contact() const { return rbContact2->isChecked() ? 2 : 1; }

} // namespace zelvane::launcher
