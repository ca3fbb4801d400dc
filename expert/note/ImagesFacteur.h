#pragma once
// The 25 images of the factor lists, drawn by code: zone symbols 0 to 6 (index = zone, 3 neutral)
// and trend symbols 7 to 24, in the zone colours of the model.
#include <QColor>
#include <QPixmap>

class QPainter;

namespace zelvane::expert::note {

// A Windows colour reference (0x00BBGGRR) as a colour.
QColor CouleurWindows(unsigned colorRef);

class TImagesFacteur {
public:
  static constexpr int kNombre = 25;
  // The image of a trend class (its low seven bits); 7 for a class the table does not name.
  static int ImageTendance(int classe);
  // Draws image `index` into the square `taille` pixels wide at (x, y).
  static void Dessine(QPainter& painter, int index, int x, int y, int taille);
  static QPixmap Image(int index, int taille);
};

} // namespace zelvane::expert::note
