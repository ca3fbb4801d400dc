#include "expert/app/NoteProgressDisplay.h"

#include "expert/app/FrmRefreshBar.h"
#include "expert/app/FrmWait.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <cmath>

namespace zelvane::expert {

TNoteProgressDisplay::TNoteProgressDisplay(QWidget* window, QLabel* pane, bool siteAdmin)
    : FWindow(window), FPane(pane), FSiteAdmin(siteAdmin) {
  FPanel = new QFrame(window);
  FPanel->setObjectName(QStringLiteral("Panel2"));
  FPanel->setFrameShape(QFrame::Panel);
  FPanel->setFrameShadow(QFrame::Raised);
  FPanel->setAutoFillBackground(true);
  FBar = RedactionEnCours(FPanel, QStringLiteral("RzProgressBar2"));
  FPanel->adjustSize();
  FPanel->hide();
  FWait = new TfrmWait(window);
  FWait->hide();
}

QString TNoteProgressDisplay::ElapsedText(qint64 elapsedMs) {
  return QString::number(std::llround(double(elapsedMs) / 1000.0)) + QStringLiteral(" secondes");
}

void TNoteProgressDisplay::ShowProgress(int total) {
  FBar->setRange(0, std::max(1, total));
  FBar->setValue(0);
  FPanel->adjustSize();
  FPanel->move((FWindow->width() - FPanel->width()) / 2, (FWindow->height() - FPanel->height()) / 2);
  FPanel->raise();
  FPanel->show();
}

void TNoteProgressDisplay::Start(int total) {
  ShowProgress(total);
  FWait->Progress()->setRange(0, FBar->maximum());
  FWait->Progress()->setValue(0);
  FWait->MontreSur(FWindow);
  FShown = -1;
  RepaintNow(FPanel);
}

void TNoteProgressDisplay::Step(int parts) {
  // The total is an estimate: the bar stops full.
  const int value = std::min(FBar->maximum(), FBar->value() + parts);
  FBar->setValue(value);
  FWait->Progress()->setValue(value);
  // Painted when the bar moved visibly.
  const int shown = int(qint64(value) * 1000 / std::max(1, FBar->maximum())) / 5;
  if (shown == FShown) return;
  FShown = shown;
  RepaintNow(FPanel);
  if (FWait->isVisible()) FWait->repaint();
}

void TNoteProgressDisplay::Finish(qint64 elapsedMs) {
  FPanel->hide();
  FWait->hide();
  if (FSiteAdmin && FPane) FPane->setText(ElapsedText(elapsedMs));
}

} // namespace zelvane::expert
