#include "launcher/AProposDlg.h"

#include "launcher/HoverBold.h"
#include "launcher/LauncherPictures.h"
#include "launcher/core/LauncherLayout.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace zelvane::launcher {

TAProposDlg::TAProposDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AProposDlg"));
  auto* picture = new QLabel(this);
  picture->setPixmap(ApplicationPicture(5));
  stTitreApplication = new QLabel(this);
  QFont bold = stTitreApplication->font();
  bold.setBold(true);
  stTitreApplication->setFont(bold);
  stAuteurs = new QLabel(this);
  stDate = new QLabel(MakerNotice(1986, QDate::currentDate().year()), this);
  btFermer = new QPushButton(this);
  btFermer->setDefault(true);
  connect(btFermer, &QPushButton::clicked, this, &QDialog::accept);
  (new THoverBold(this))->Watch(btFermer);

  auto* layout = new QGridLayout(this);
  layout->addWidget(picture, 0, 0, 3, 1, Qt::AlignTop);
  layout->addWidget(stTitreApplication, 0, 1);
  layout->addWidget(stAuteurs, 1, 1);
  layout->addWidget(stDate, 2, 1);
  layout->addWidget(btFermer, 3, 1, Qt::AlignRight);
  layout->setHorizontalSpacing(16);
}

void TAProposDlg::Translate(const TLauncherTexts& texts) {
  setWindowTitle(texts.Text(900));
  stTitreApplication->setText(texts.Text(901));
  stAuteurs->setText(texts.Text(902));
  btFermer->setText(texts.Text(103));
  stDate->setText(MakerNotice(1986, QDate::currentDate().year(), texts.TextOr(1206, QStringLiteral("Tous droits réservés."))));
}

} // namespace zelvane::launcher
