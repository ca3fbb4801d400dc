#include "expert/note/NoteColours.h"

#include <QColor>
#include <QRegularExpression>
#include <cmath>

namespace zelvane::expert {

namespace {

QColor DeReference(unsigned c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
unsigned EnReference(const QColor& c) { return unsigned(c.red()) | unsigned(c.green()) << 8 | unsigned(c.blue()) << 16; }

double Luminance(const QColor& c) {
  const auto canal = [](int v) {
    const double x = v / 255.0;
    return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * canal(c.red()) + 0.7152 * canal(c.green()) + 0.0722 * canal(c.blue());
}

constexpr double kContrasteLisible = 3.0;

} // namespace

double ContrasteSurBlanc(unsigned couleur) { return 1.05 / (Luminance(DeReference(couleur)) + 0.05); }

unsigned LisibleSurBlanc(unsigned couleur) {
  const QColor c = DeReference(couleur);
  if (1.05 / (Luminance(c) + 0.05) >= kContrasteLisible) return couleur;
  float h = 0, s = 0, l = 0;
  c.getHslF(&h, &s, &l);
  // Lightness goes down in small steps; black ends the walk in any case.
  for (float lum = l; lum > 0; lum -= 0.005f) {
    const QColor d = QColor::fromHslF(h, s, std::max(0.0f, lum));
    if (1.05 / (Luminance(d) + 0.05) >= kContrasteLisible) return EnReference(d.toRgb());
  }
  return 0;
}

} // namespace zelvane::expert
