#pragma once
// Reading the marks over capitals ("É", "Ü", "Ô") from a view's picture: their ink is the ink of a
// row with them less the ink of a row of the same capitals without them.
#include <QAbstractItemView>
#include <QImage>
#include <QPainter>

namespace zelvane::ui::test {

inline const QString kMarkedCapitals = QStringLiteral("ÉÜÔÂÄÖ");
inline const QString kBareCapitals = QStringLiteral("EUOAAO");

inline int Ink(const QImage& image, const QRect& zone, const QColor& ground) {
  int n = 0;
  const QRect r = zone.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += qAbs(qGray(image.pixel(x, y)) - qGray(ground.rgb())) > 60;
  return n;
}

// The ink of a text drawn whole, on one line, unclipped.
inline int WholeInk(const QString& text, const QFont& font, const QColor& ground, const QColor& pen) {
  const QFontMetrics fm(font);
  QImage image(fm.horizontalAdvance(text) + 8, 2 * fm.height() + 8, QImage::Format_RGB32);
  image.fill(ground);
  {
    QPainter p(&image);
    p.setFont(font);
    p.setPen(pen);
    p.drawText(QPoint(4, 4 + fm.height()), text);
  }
  return Ink(image, image.rect(), ground);
}

// The marks' ink drawn whole in the view's font and colours.
inline int WholeMarksInk(const QAbstractItemView& view) {
  const QColor ground = view.palette().color(QPalette::Base), pen = view.palette().color(QPalette::Text);
  return WholeInk(kMarkedCapitals, view.font(), ground, pen) - WholeInk(kBareCapitals, view.font(), ground, pen);
}

// The marks' ink the view shows, its rows `marked` and `bare` holding the two texts, unselected.
inline int ShownMarksInk(QAbstractItemView& view, const QModelIndex& marked, const QModelIndex& bare) {
  const QImage image = view.viewport()->grab().toImage();
  const QColor ground = view.palette().color(QPalette::Base);
  return Ink(image, view.visualRect(marked), ground) - Ink(image, view.visualRect(bare), ground);
}

} // namespace zelvane::ui::test
