#include "expert/app/ScoreGauge.h"

#include "expert/note/ProfilPainter.h"

#include <QPainter>

namespace zelvane::expert {

TScoreGauge::TScoreGauge(QWidget* parent) : QWidget(parent) { setFixedSize(110, 24); }

int TScoreGauge::LargeurBarre(double score, int largeurEtoile) { return note::TProfilPainter::LargeurBarre(score, largeurEtoile); }

void TScoreGauge::SetScore(double score, const QString& texte, const QColor& couleur) {
  FScore = score;
  FCouleur = couleur;
  setToolTip(QStringLiteral("Score ZELVANE-Expert : ") + texte + QStringLiteral("/10"));
  update();
}

void TScoreGauge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  note::TProfilPainter::PaintJauge(p, rect().adjusted(1, 1, -1, -1), FScore, FCouleur, palette().base().color());
}

} // namespace zelvane::expert
