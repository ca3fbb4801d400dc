#include "expert/app/FrmWait.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace zelvane::expert {

QProgressBar* RedactionEnCours(QWidget* panel, const QString& barName) {
  auto* l = new QVBoxLayout(panel);
  l->setContentsMargins(16, 12, 16, 12);
  auto* label = new QLabel(QStringLiteral("Rédaction en cours, merci de bien vouloir patienter..."), panel);
  label->setObjectName(QStringLiteral("Label1"));
  label->setAlignment(Qt::AlignCenter);
  l->addWidget(label);
  auto* bar = new QProgressBar(panel);
  bar->setObjectName(barName);
  bar->setTextVisible(false);
  bar->setMinimumWidth(320);
  // Lit segments, as a row of LEDs.
  bar->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid #404040; background: #202020; height: 14px; }"
                                    "QProgressBar::chunk { background: #30d030; width: 6px; margin: 2px 1px; }"));
  l->addWidget(bar);
  return bar;
}

TfrmWait::TfrmWait(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmWait"));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Raised);
  l->addWidget(panel);
  FProgress = RedactionEnCours(panel, QStringLiteral("Progress"));
}

void TfrmWait::MontreSur(const QWidget* over) {
  adjustSize();
  const QRect zone = over && over->isVisible() ? over->frameGeometry()
                     : screen()                ? screen()->availableGeometry()
                                               : QRect();
  if (zone.isValid()) move(zone.center() - rect().center());
  show();
  raise();
}

} // namespace zelvane::expert
