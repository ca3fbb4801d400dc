#include "launcher/LauncherPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace zelvane::launcher {

namespace {

struct TPictureStyle {
  QColor Colour;
  const char* Mark;
};

TPictureStyle StyleOf(int iconId) {
  switch (iconId) {
  case 1: return {QColor(0x2E, 0x7D, 0x32), "Ex"};   // expert program
  case 2: return {QColor(0x6A, 0x1B, 0x9A), "Kc"};   // export converter
  case 3: return {QColor(0xEF, 0x6C, 0x00), "Eao"};  // teaching module
  case 4: return {QColor(0x00, 0x83, 0x8F), "Qev"};  // sector statistics
  case 5: return {QColor(0x15, 0x65, 0xC0), "Z7"};   // main application
  default: return {QColor(0x54, 0x6E, 0x7A), "Z"};
  }
}

} // namespace

QPixmap ApplicationPicture(int iconId) {
  const TPictureStyle style = StyleOf(iconId);
  QPixmap pixmap(100, 100);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient fill(0, 0, 0, 100);
  fill.setColorAt(0, style.Colour.lighter(135));
  fill.setColorAt(1, style.Colour.darker(120));
  p.setPen(QPen(style.Colour.darker(160), 2));
  p.setBrush(fill);
  p.drawRoundedRect(QRectF(6, 6, 88, 88), 16, 16);
  p.setPen(Qt::white);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setBold(true);
  font.setPixelSize(qstrlen(style.Mark) > 2 ? 26 : 34);
  p.setFont(font);
  p.drawText(QRectF(6, 6, 88, 88), Qt::AlignCenter, QString::fromLatin1(style.Mark));
  return pixmap;
}

QIcon FlagIcon(int language) {
  QPixmap pixmap(18, 12);
  QPainter p(&pixmap);
  switch (language) {
  case 1: // blue, white, red upright bands
    p.fillRect(0, 0, 6, 12, QColor(0x00, 0x23, 0x95));
    p.fillRect(6, 0, 6, 12, Qt::white);
    p.fillRect(12, 0, 6, 12, QColor(0xED, 0x29, 0x39));
    break;
  case 2: // blue field, white and red crosses
    p.fillRect(0, 0, 18, 12, QColor(0x01, 0x21, 0x69));
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(0, 0, 18, 12);
    p.drawLine(0, 12, 18, 0);
    p.fillRect(7, 0, 4, 12, Qt::white);
    p.fillRect(0, 4, 18, 4, Qt::white);
    p.fillRect(8, 0, 2, 12, QColor(0xC8, 0x10, 0x2E));
    p.fillRect(0, 5, 18, 2, QColor(0xC8, 0x10, 0x2E));
    break;
  default: // black, red, gold lying bands
    p.fillRect(0, 0, 18, 4, Qt::black);
    p.fillRect(0, 4, 18, 4, QColor(0xDD, 0x00, 0x00));
    p.fillRect(0, 8, 18, 4, QColor(0xFF, 0xCE, 0x00));
    break;
  }
  return QIcon(pixmap);
}

QImage TransparentWhere(const QImage& picture, const QColor& key) {
  QImage out = picture.convertToFormat(QImage::Format_ARGB32);
  const QRgb keyRgb = key.rgb();
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((line[x] & RGB_MASK) == (keyRgb & RGB_MASK) && qAlpha(line[x]) == 255) line[x] = 0;
  }
  return out;
}

} // namespace zelvane::launcher
