#include "expert/app/ScoreGauge.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace zelvane::expert {

TScoreGauge::TScoreGauge(QWidget* parent) : QWidget(parent) { setFixedSize(110, 24); }

int TScoreGauge::LargeurBarre(double score, int largeurEtoile) {
  return int(std::lround(std::clamp(score, 0.0, 10.0) / 10.0 * largeurEtoile));
}

void TScoreGauge::SetScore(double score, const QString& texte, const QColor& couleur) {
  FScore = score;
  FCouleur = couleur;
  setToolTip(QStringLiteral("Score ZELVANE-Expert : ") + texte + QStringLiteral("/10"));
  update();
}

void TScoreGauge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRect r = rect().adjusted(1, 1, -1, -1);
  p.fillRect(r, palette().base());
  p.fillRect(QRect(r.left(), r.top(), LargeurBarre(FScore, r.width()), r.height()), FCouleur);
  // The star drawn over the bar.
  QPainterPath etoile;
  const QPointF c = r.center();
  const double R = r.height() / 2.0 - 1, ri = R * 0.45;
  for (int k = 0; k < 10; ++k) {
    const double a = -M_PI / 2 + k * M_PI / 5;
    const QPointF pt = c + QPointF(std::cos(a), std::sin(a)) * (k % 2 ? ri : R);
    if (k == 0) etoile.moveTo(pt);
    else etoile.lineTo(pt);
  }
  etoile.closeSubpath();
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(etoile);
  p.drawRect(r);
}

} // namespace zelvane::expert
