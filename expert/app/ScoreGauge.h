#pragma once
// The tool bar's score gauge: a bar over a star as wide as the global score out of 10, in the
// colour of the appreciation's zone.
#include <QColor>
#include <QWidget>

namespace zelvane::expert {

class TScoreGauge : public QWidget {
  Q_OBJECT
public:
  explicit TScoreGauge(QWidget* parent = nullptr);
  // Score 0 to 10 (clamped), its text and the zone colour.
  void SetScore(double score, const QString& texte, const QColor& couleur);
  // Width of the bar for the star's width.
  static int LargeurBarre(double score, int largeurEtoile);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  double FScore = 0;
  QColor FCouleur = Qt::gray;
};

} // namespace zelvane::expert
