#include "converter/app/ConversionEnCoursDlg.h"

#include "converter/app/ChoixSeparateurDlg.h"
#include "converter/app/ConverterApp.h"
#include "converter/app/QuestionDlg.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zelvane::korvaconverter {

TConversionEnCoursDlg::TConversionEnCoursDlg(const QStringList& files, const QString& destination, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(Tr(300));
  setMinimumWidth(560);
  auto* layout = new QVBoxLayout(this);
  stMessageAttente = new QLabel(Tr(301), this);
  stLibelleConversion = new QLabel(Tr(302), this);
  stLibelleConversion->setWordWrap(true);
  stExercice = new QLabel(Tr(303), this);
  stNum = new QLabel(this);
  BarreProgression = new QProgressBar(this);
  btAnnuler = new QPushButton(Tr(201), this);
  for (QWidget* w : {static_cast<QWidget*>(stMessageAttente), static_cast<QWidget*>(stLibelleConversion),
                     static_cast<QWidget*>(stExercice), static_cast<QWidget*>(stNum), static_cast<QWidget*>(BarreProgression)})
    layout->addWidget(w);
  layout->addWidget(btAnnuler, 0, Qt::AlignRight);
  connect(btAnnuler, &QPushButton::clicked, this, &TConversionEnCoursDlg::btAnnulerClick);

  const auto& s = Settings();
  converter::TConversionOptions options;
  options.CreateSubFolders = s.CreerSousRepertoires;
  options.SaveLog = s.SaveErreurs;
  options.LogPath = s.LogFilePath();
  options.WorkerThreads = converter::TConversionOptions::DefaultWorkerThreads();
  FRun = std::make_unique<converter::TConversionRun>(files, destination, options, &Tr, this);
}

void TConversionEnCoursDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!FStarted) {
    FStarted = true;
    QTimer::singleShot(0, this, &TConversionEnCoursDlg::LancerConversion);
  }
}

void TConversionEnCoursDlg::LancerConversion() {
  repaint();
  FRunning = true;
  FRun->Run();
  FRunning = false;
  accept();
}

void TConversionEnCoursDlg::reject() {
  // The window closes itself when the run ends; meanwhile closing it asks to cancel.
  if (FRunning) {
    btAnnulerClick();
    return;
  }
  QDialog::reject();
}

void TConversionEnCoursDlg::btAnnulerClick() {
  if (FAnnulation || !FRunning) return;
  // The run stops as soon as it can, inside the file being converted too.
  if (AskYesNo(this, Tr(801), Tr(800))) {
    FAnnulation = true;
    FRun->RequestStop();
    btAnnuler->setEnabled(false);
  }
}

std::optional<char> TConversionEnCoursDlg::ChooseSeparator() {
  TChoixSeparateurDlg dialog(this);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Separator();
}

void TConversionEnCoursDlg::ShowProgress(const converter::TConversionProgress& progress) {
  stNum->setText(QStringLiteral("%1/%2").arg(progress.FileNumber).arg(progress.FileCount));
  stLibelleConversion->setText(Tr(302) + progress.FilePath);
  stExercice->setText(progress.YearCount > 0 ? Tr(303) + QStringLiteral("%1/%2").arg(progress.Year).arg(progress.YearCount) : Tr(303));
  BarreProgression->setRange(0, std::max(1, progress.LineCount));
  BarreProgression->setValue(progress.Line);
  QCoreApplication::processEvents();
}

} // namespace zelvane::korvaconverter
