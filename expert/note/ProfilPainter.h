#pragma once
// The profile of the global appreciation: the notes of the criteria on a diamond (four criteria)
// or a triangle (three), on the view's paint box or into the 300 x 300 picture of the note.
#include <QColor>
#include <QFontMetrics>
#include <QFont>
#include <QImage>
#include <QPolygon>
#include <QRect>
#include <QString>
#include <array>
#include <vector>

class QPainter;

namespace zelvane::expert {
class TExpertBuilder;
}

namespace zelvane::expert::note {

struct TProfil {
  // By criterion kind 1 Robustesse, 2 Normalité, 3 Solvabilité, 4 Rentabilité (index 0 unused).
  std::array<double, 5> Notes{};
  std::array<QString, 5> Noms;
  QColor Couleur = Qt::white; // zone colour of the global appreciation
};

// A text of the profile and the box it is drawn in.
struct TEtiquetteProfil {
  QRect Cadre;
  QString Texte;
  bool Nom = false; // a criterion's name, else its score
};

class TProfilPainter {
public:
  static constexpr int kTailleImage = 300;
  // Points of the scores in the picture (its names take 10): readable at the note's print size.
  static constexpr int kTailleScoresImage = 9;

  // Notes, labels and colour of the builder's criteria and appreciation.
  static TProfil Depuis(TExpertBuilder& builder);
  // `image`: the fixed font sizes of the picture; otherwise the screen's look,
  // whose name size follows the clip width.
  static void PaintProfil(QPainter& painter, const QRect& client, const TProfil& profil, bool image, int clipWidth);
  // The diamond's texts, outside its outer figure and inside `client`: the top and bottom names
  // with their scores on one line above and below it; the left and right names above the
  // horizontal axis and their scores below it, as far from the axis as the figure needs.
  static std::vector<TEtiquetteProfil> EtiquettesLosange(const QRect& client, const TProfil& profil, const QFont& noms, const QFont& scores);
  // The outer figure of the diamond (notes 10).
  static QPolygon Losange(const QRect& client);
  // The triangle's texts, outside its outer figure and inside `client`: the top name with its
  // score above the apex, the base's names under it and their scores in the corners above it.
  static std::vector<TEtiquetteProfil> EtiquettesTriangle(const QRect& client, const TProfil& profil, const QFont& noms, const QFont& scores);
  static QPolygon Triangle(const QRect& client);
  static void PaintProfil2(QPainter& painter, const QRect& client, const TProfil& profil, bool image, int clipWidth);
  // The picture the note takes: the diamond with the normality criterion, else the triangle.
  static QImage Image(const TProfil& profil, bool normalite);

  static void Degrade(QPainter& painter, const QRect& r, const QColor& haut, const QColor& bas);
  // The abscissa of a text moved as little as needed to lie wholly inside `client`.
  static int Dedans(const QRect& client, const QFontMetrics& fm, int x, const QString& texte);

  // The score gauge: on `fond`, a bar as wide as the score out of 10 (clamped) in the zone's
  // colour, a star drawn over it and a frame.
  static void PaintJauge(QPainter& painter, const QRect& r, double score, const QColor& couleur, const QColor& fond);
  static int LargeurBarre(double score, int largeurEtoile);
  // The gauge as the note inserts it, 110 x 24 on white.
  static QImage ImageJauge(double score, const QColor& couleur);
};

} // namespace zelvane::expert::note
