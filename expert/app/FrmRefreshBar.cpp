#include "expert/app/FrmRefreshBar.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace zelvane::expert {

TfrmRefreshBar::TfrmRefreshBar(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmRefreshBar"));
  setWindowTitle(QStringLiteral("Récupération des données"));
  auto* l = new QVBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("Merci de patienter pendant l'actualisation des données...."), this);
  label->setObjectName(QStringLiteral("Label1"));
  l->addWidget(label);
  l->setContentsMargins(24, 16, 24, 16);
}

void TfrmRefreshBar::Montre() {
  adjustSize();
  if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  show();
  raise();
  RepaintNow(this);
}

void RepaintNow(QWidget* widget) {
  if (widget->isVisible()) widget->repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

} // namespace zelvane::expert
