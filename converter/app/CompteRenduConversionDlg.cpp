#include "converter/app/CompteRenduConversionDlg.h"

#include "converter/app/ConverterApp.h"
#include "converter/app/VoirContenuTablesDlg.h"
#include "converter/core/ConversionRun.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelvane::korvaconverter {

TCompteRenduConversionDlg::TCompteRenduConversionDlg(const converter::TConversionRun& run, QWidget* parent)
    : QDialog(parent), FRun(run) {
  setWindowTitle(Tr(1001));
  auto* layout = new QVBoxLayout(this);
  auto* counts = new QFormLayout;
  stValeurNbfichiersConvertis = new QLabel(QStringLiteral("%1/%2").arg(run.ConvertedCount()).arg(run.FileCount()), this);
  stValeurNbErreurs = new QLabel(QString::number(run.ErrorCount()), this);
  counts->addRow(Tr(1003), stValeurNbfichiersConvertis);
  counts->addRow(Tr(1002), stValeurNbErreurs);
  layout->addLayout(counts);
  btDetails = new QPushButton(Tr(1004), this);
  stDetails = new QLabel(Tr(1000), this);
  stDetails->hide();
  lbCompteRendu = new QListWidget(this);
  // Long lines wrap to the width of the list rather than being cut.
  lbCompteRendu->setWordWrap(true);
  lbCompteRendu->setTextElideMode(Qt::ElideNone);
  lbCompteRendu->setResizeMode(QListView::Adjust);
  lbCompteRendu->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lbCompteRendu->addItems(run.Log());
  lbCompteRendu->hide();
  // A log that could not be saved is told at once.
  stLogNonEnregistre = new QLabel(Tr(916).arg(run.Options().LogPath), this);
  stLogNonEnregistre->setWordWrap(true);
  stLogNonEnregistre->setVisible(run.LogNotSaved());
  layout->addWidget(stLogNonEnregistre);
  layout->addWidget(btDetails, 0, Qt::AlignLeft);
  layout->addWidget(stDetails);
  layout->addWidget(lbCompteRendu, 1);
  auto* row = new QHBoxLayout;
  btVoirContenuTables = new QPushButton(Tr(1005), this);
  btVoirContenuTables->setEnabled(run.ConvertedCount() != 0);
  btFermer = new QPushButton(Tr(203), this);
  btFermer->setDefault(true);
  row->addWidget(btVoirContenuTables);
  row->addStretch();
  row->addWidget(btFermer);
  layout->addLayout(row);
  connect(btDetails, &QPushButton::clicked, this, &TCompteRenduConversionDlg::btDetailsClick);
  connect(btVoirContenuTables, &QPushButton::clicked, this, &TCompteRenduConversionDlg::btVoirContenuTablesClick);
  connect(btFermer, &QPushButton::clicked, this, &QDialog::accept);
  setMinimumWidth(420);
}

void TCompteRenduConversionDlg::btDetailsClick() {
  btDetails->hide();
  stDetails->show();
  lbCompteRendu->show();
  resize(std::max(width(), 640), 420);
}

void TCompteRenduConversionDlg::btVoirContenuTablesClick() {
  TVoirContenuTablesDlg viewer(FRun.Tables(), FRun.Folders(), this);
  viewer.exec();
}

} // namespace zelvane::korvaconverter
