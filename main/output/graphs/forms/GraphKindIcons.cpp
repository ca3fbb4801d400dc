/*
 * Draws the pictures of the graph kinds at run time. GraphKindIcon picks a glyph for the kind,
 * paints it onto a transparent pixmap at scales 1 and 2, and puts both pixmaps in one icon. Draw
 * works on a 40 x 24 grid: it paints the two axes, then the glyph's lines or bars in up to three
 * fixed colours.
 */
#include "main/output/graphs/forms/GraphKindIcons.h"

#include "main/output/graphs/GraphKinds.h"

#include <QPainter>
#include <QPixmap>

namespace zelvane::graphs::forms {

namespace {

const QColor kAxis(0x26, 0x32, 0x38);
const QColor kFirst(0x1F, 0x4E, 0x79);
const QColor kSecond(0x54, 0x82, 0x35);
const QColor kThird(0xBF, 0x90, 0x00);

// On a 40 x 24 grid: the axes, then the glyph's marks.
void Draw(QPainter& p, TGraphGlyph glyph) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kAxis, 1));
  // The axes sit on x 3.5 and y 21.5, so the antialiased 1-unit pen falls on pixel centres and
  // stays one pixel sharp at scale 1.
  p.drawLine(QPointF(3.5, 2), QPointF(3.5, 21.5));
  p.drawLine(QPointF(3.5, 21.5), QPointF(38, 21.5));
  switch (glyph) {
  case TGraphGlyph::Lines:
    p.setPen(QPen(kFirst, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({{6, 17}, {13, 12}, {20, 14}, {27, 7}, {36, 4}}));
    p.setPen(QPen(kThird, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({{6, 19}, {13, 18}, {20, 16}, {27, 15}, {36, 12}}));
    break;
  case TGraphGlyph::Bars: {
    const double heights[][2] = {{13, 8}, {16, 10}, {18, 12}};
    for (int g = 0; g < 3; ++g) {
      // The groups start every 11 units from 7, giving x = 7, 18 and 29. Each group holds two
      // 4-wide bars side by side, rising from y 21.
      const double x = 7 + g * 11;
      p.fillRect(QRectF(x, 21 - heights[g][0], 4, heights[g][0]), kFirst);
      p.fillRect(QRectF(x + 4, 21 - heights[g][1], 4, heights[g][1]), kSecond);
    }
    break;
  }
  case TGraphGlyph::StackedBars: {
    const double parts[][3] = {{7, 4, 3}, {8, 5, 4}, {9, 6, 4}};
    for (int g = 0; g < 3; ++g) {
      const double x = 7 + g * 11;
      double top = 21;
      const QColor colours[] = {kFirst, kSecond, kThird};
      for (int k = 0; k < 3; ++k) {
        // Each part stacks upward from y 21. Group 0 with parts 7, 4 and 3 fills 14..21, then
        // 10..14, then 7..10.
        top -= parts[g][k];
        p.fillRect(QRectF(x, top, 7, parts[g][k]), colours[k]);
      }
    }
    break;
  }
  }
}

QPixmap Picture(TGraphGlyph glyph, int scale) {
  QPixmap pixmap(40 * scale, 24 * scale);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  // Scaling the painter keeps every coordinate in Draw on the 40 x 24 grid. At scale 2 the same
  // drawing fills 80 x 48.
  p.scale(scale, scale);
  Draw(p, glyph);
  return pixmap;
}

} // namespace

TGraphGlyph GraphKindGlyph(int kind) {
  if (IsLineKind(kind)) return TGraphGlyph::Lines;
  // Every kind that is not a line kind draws as bars: kind 3 as grouped bars, and any other kind
  // as stacked bars.
  return kind == 3 ? TGraphGlyph::Bars : TGraphGlyph::StackedBars;
}

QIcon GraphKindIcon(int kind) {
  QIcon icon;
  for (int scale : {1, 2}) icon.addPixmap(Picture(GraphKindGlyph(kind), scale));
  return icon;
}

} // namespace zelvane::graphs::forms
