#include "expert/note/ImagesFacteur.h"

#include "expert/engine/model/ObjBase.h"

#include <QPainter>
#include <QPainterPath>

namespace zelvane::expert::note {

QColor CouleurWindows(unsigned colorRef) {
  return QColor(int(colorRef & 0xFF), int((colorRef >> 8) & 0xFF), int((colorRef >> 16) & 0xFF));
}

int TImagesFacteur::ImageTendance(int classe) {
  switch (classe & 0x7F) {
    case 7: return 22;
    case 8: return 17;
    case 9: return 12;
    case 10: return 14;
    case 11: return 24;
    case 12: return 18;
    case 14: return 15;
    case 15: return 10;
    case 16: return 13;
    case 17: return 21;
    case 18: return 8;
    case 19: return 20;
    case 20: return 23;
    case 21: return 19;
    case 22: return 9;
    case 23: return 11;
    default: return 7;
  }
}

namespace {

// The trend class an image stands for (inverse of the table above); 13 for image 7 and 16.
int ClasseDeImage(int index) {
  for (int c = 7; c <= 23; ++c)
    if (c != 13 && TImagesFacteur::ImageTendance(c) == index) return c;
  return 13;
}

} // namespace

void TImagesFacteur::Dessine(QPainter& p, int index, int x, int y, int taille) {
  if (index < 0 || index >= kNombre || taille <= 0) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r(x + 1, y + 1, taille - 2, taille - 2);
  if (index <= 6) {
    // Zone: a disc in the zone colour, neutral zone white with a grey ring.
    p.setPen(QPen(index == 3 ? QColor(128, 128, 128) : QColor(64, 64, 64), 1));
    p.setBrush(CouleurWindows(TObjBase::GetCouleur(index, false)));
    p.drawEllipse(r);
  } else {
    // Trend: an arrow in the class colour, pointing up for the favourable classes (17 and over),
    // down for the unfavourable ones, flat for the others; steeper toward the ends of the scale.
    const int c = ClasseDeImage(index);
    QColor col = CouleurWindows(TObjBase::GetCouleur(c, false));
    if (c == 13) col = QColor(128, 128, 128);
    const double pente = c >= 17 ? -(c - 16) / 7.0 : c <= 12 ? (13 - c) / 6.0 : 0.0;
    const QPointF centre = r.center();
    const double l = r.width() / 2 - 1;
    const QPointF a(centre.x() - l, centre.y() - pente * l);
    const QPointF b(centre.x() + l, centre.y() + pente * l);
    p.setPen(QPen(col.darker(130), std::max(1.5, taille / 8.0), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(a, b);
    const QLineF ligne(b, a);
    QLineF aile1 = ligne, aile2 = ligne;
    aile1.setLength(l * 0.7);
    aile2.setLength(l * 0.7);
    aile1.setAngle(ligne.angle() + 35);
    aile2.setAngle(ligne.angle() - 35);
    p.drawLine(aile1);
    p.drawLine(aile2);
  }
  p.restore();
}

QPixmap TImagesFacteur::Image(int index, int taille) {
  QPixmap pm(taille, taille);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  Dessine(p, index, 0, 0, taille);
  return pm;
}

} // namespace zelvane::expert::note
