/*
 * Draws the print tools' pictures in code instead of loading images. Each picture is painted on a
 * 16-unit grid, and Picture scales that grid to the pixmap size. Draw chooses the picture for the
 * tool: the page-number and title pictures start from DrawPage, and the four font styles draw a
 * letter in that style through DrawLetter. PrintToolIcon puts a 16-pixel and a 32-pixel version
 * into one icon.
 */
#include "main/output/print/forms/PrintToolIcons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace zelvane::print::forms {

namespace {

const QColor kInk(0x26, 0x32, 0x38);
const QColor kPaper(0xFF, 0xFF, 0xFF);
const QColor kAccent(0x15, 0x65, 0xC0);

// A sheet of paper with a folded corner, on a 16-unit grid.
void DrawPage(QPainter& p) {
  QPainterPath sheet;
  // Half-unit coordinates place each 1-unit line on pixel centres, so at 16 pixels the outline
  // stays sharp.
  sheet.moveTo(2.5, 0.5);
  sheet.lineTo(10.5, 0.5);
  sheet.lineTo(13.5, 3.5);
  sheet.lineTo(13.5, 15.5);
  sheet.lineTo(2.5, 15.5);
  sheet.closeSubpath();
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawPath(sheet);
  // The fold: the corner cut from (10.5, 0.5) to (13.5, 3.5), closed by this polyline.
  p.drawPolyline(QPolygonF({QPointF(10.5, 0.5), QPointF(10.5, 3.5), QPointF(13.5, 3.5)}));
}

// A short text in bold sans serif, centred in Box.
void DrawMark(QPainter& p, const QRectF& box, int pixels, const QColor& colour, const QString& text) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(pixels);
  font.setBold(true);
  p.setFont(font);
  p.setPen(colour);
  p.drawText(box, Qt::AlignCenter, text);
}

// A letter set in the style it stands for, in the middle of the picture.
void DrawLetter(QPainter& p, QChar letter, TPrintTool tool) {
  QFont font(QStringLiteral("DejaVu Serif"));
  font.setPixelSize(14);
  font.setBold(tool == TPrintTool::Bold);
  font.setItalic(tool == TPrintTool::Italic);
  p.setFont(font);
  p.setPen(kInk);
  // The text box ends at 14 units, which leaves room for the underline at 14.5.
  p.drawText(QRectF(0, -1, 16, 15), Qt::AlignCenter, QString(letter));
  p.setPen(QPen(kAccent, 1.5));
  if (tool == TPrintTool::Underline) p.drawLine(QPointF(3, 14.5), QPointF(13, 14.5));
  if (tool == TPrintTool::StrikeOut) p.drawLine(QPointF(2, 7.5), QPointF(14, 7.5));
}

void Draw(QPainter& p, TPrintTool tool) {
  switch (tool) {
  case TPrintTool::PageNumber: {
    DrawPage(p);
    DrawMark(p, QRectF(2.5, 8, 11, 7.5), 8, kAccent, QStringLiteral("1"));
    p.setPen(QPen(kInk, 1));
    for (double y : {4.5, 6.5}) p.drawLine(QPointF(4.5, y), QPointF(9.5, y));
    break;
  }
  case TPrintTool::SheetTitle:
    DrawPage(p);
    p.fillRect(QRectF(4, 3, 6, 2.5), kAccent);
    p.setPen(QPen(kInk, 1));
    for (double y : {8.5, 10.5, 12.5}) p.drawLine(QPointF(4.5, y), QPointF(11.5, y));
    break;
  case TPrintTool::AreaName:
    // A block of cells with a question mark: the name of the printed area.
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(0.5, 3.5, 15, 10));
    p.drawLine(QPointF(0.5, 8.5), QPointF(15.5, 8.5));
    p.drawLine(QPointF(5.5, 3.5), QPointF(5.5, 13.5));
    p.drawLine(QPointF(10.5, 3.5), QPointF(10.5, 13.5));
    p.fillRect(QRectF(6, 4, 4.5, 4.5), kAccent);
    DrawMark(p, QRectF(6, 3.5, 4.5, 5.5), 7, kPaper, QStringLiteral("?"));
    break;
  case TPrintTool::Date:
    // A calendar leaf: red top band, two rings, a grid of days.
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(1.5, 2.5, 13, 12));
    p.fillRect(QRectF(2, 3, 12, 3), QColor(0xC6, 0x28, 0x28));
    p.drawLine(QPointF(4.5, 0.5), QPointF(4.5, 4.5));
    p.drawLine(QPointF(11.5, 0.5), QPointF(11.5, 4.5));
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) p.fillRect(QRectF(3 + c * 2.8, 7.5 + r * 2.3, 1.6, 1.4), r == 1 && c == 2 ? kAccent : kInk);
    break;
  case TPrintTool::Bold: DrawLetter(p, QLatin1Char('G'), tool); break;
  case TPrintTool::Italic: DrawLetter(p, QLatin1Char('I'), tool); break;
  case TPrintTool::Underline: DrawLetter(p, QLatin1Char('S'), tool); break;
  case TPrintTool::StrikeOut: DrawLetter(p, QLatin1Char('B'), tool); break;
  }
}

QPixmap Picture(TPrintTool tool, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // Maps the 16-unit grid onto the pixmap. For example, size 32 gives a factor of 2.
  p.scale(size / 16.0, size / 16.0);
  Draw(p, tool);
  return pixmap;
}

} // namespace

// Both sizes go into one icon, so Qt can use the sharper one on screens that need more pixels.
QIcon PrintToolIcon(TPrintTool tool) {
  QIcon icon;
  icon.addPixmap(Picture(tool, 16));
  icon.addPixmap(Picture(tool, 32));
  return icon;
}

} // namespace zelvane::print::forms
