#pragma once
// The profile of the global appreciation: the notes of the criteria on a diamond (four criteria)
// or a triangle (three), on the view's paint box or into the 300 x 300 picture of the note.
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <array>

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

class TProfilPainter {
public:
  static constexpr int kTailleImage = 300;

  // Notes, labels and colour of the builder's criteria and appreciation.
  static TProfil Depuis(TExpertBuilder& builder);
  // `image`: black scores and fixed font sizes of the picture; otherwise the screen's look,
  // whose name size follows the clip width.
  static void PaintProfil(QPainter& painter, const QRect& client, const TProfil& profil, bool image, int clipWidth);
  static void PaintProfil2(QPainter& painter, const QRect& client, const TProfil& profil, bool image, int clipWidth);
  // The picture the note takes: the diamond with the normality criterion, else the triangle.
  static QImage Image(const TProfil& profil, bool normalite);

  static void Degrade(QPainter& painter, const QRect& r, const QColor& haut, const QColor& bas);
};

} // namespace zelvane::expert::note
