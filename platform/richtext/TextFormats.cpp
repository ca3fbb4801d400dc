/*
 * Converts between the document's own values, kept in twips under custom format properties, and
 * the Qt properties the text layout reads. Tab stops and cell borders are written twice: as a list
 * of slots or sides under a custom property, which the getters read back unchanged, and as Qt tab
 * positions or border widths and styles in pixels. Frame bits are combined from one mask value,
 * and images get a fresh resource name and a format sized in twips. CharacterPart and
 * CopyImageResources carry text formats and pictures from one format or document to another. The
 * only state is the image name counter.
 */
#include "platform/richtext/TextFormats.h"

#include <QAtomicInt>
#include <QTextBlock>
#include <QTextOption>
#include <algorithm>

namespace zelvane::richtext {

// Reads the stored list as pairs, slot i from entries 2i and 2i+1; a missing or short list leaves
// the remaining slots at position 0 and the left type, so the result always has TabSlots entries.
QList<TTabStop> TabStops(const QTextBlockFormat& format) {
  QList<TTabStop> stops(TabSlots);
  const QVariantList list = format.property(prop::Tabs).toList();
  for (int i = 0; i < TabSlots && 2 * i + 1 < list.size(); ++i) {
    stops[i].Pos = list[2 * i].toInt();
    stops[i].Type = list[2 * i + 1].toInt();
  }
  return stops;
}

// Writes every slot, padding past the end of `stops` with empty ones, so a later read always finds
// complete pairs; only slots with a positive position become Qt tabs, converted to pixels.
void SetTabStops(QTextBlockFormat& format, const QList<TTabStop>& stops) {
  QVariantList list;
  QList<QTextOption::Tab> tabs;
  bool any = false;
  for (int i = 0; i < TabSlots; ++i) {
    const TTabStop s = i < stops.size() ? stops[i] : TTabStop{};
    list << s.Pos << s.Type;
    if (s.Pos <= 0)
      continue;
    any = true;
    QTextOption::TabType type = QTextOption::LeftTab;
    // Any type other than right, centre or decimal falls back to a left tab; a decimal tab aligns
    // on a comma.
    if (s.Type == ttRight)
      type = QTextOption::RightTab;
    else if (s.Type == ttCenter)
      type = QTextOption::CenterTab;
    else if (s.Type == ttDecimal)
      type = QTextOption::DelimiterTab;
    tabs << QTextOption::Tab(TwipsToPixels(s.Pos), type, type == QTextOption::DelimiterTab ? QChar(',') : QChar());
  }
  // Slots can be filled in any order, for example slot 2 at 4500 twips before slot 1 at 3700, so
  // the tabs are sorted by position before Qt gets them.
  std::sort(tabs.begin(), tabs.end(), [](const auto& a, const auto& b) { return a.position < b.position; });
  // With no slot set the custom property is removed rather than stored as a list of zeros, and the
  // Qt list given below is empty too.
  if (any)
    format.setProperty(prop::Tabs, list);
  else
    format.clearProperty(prop::Tabs);
  format.setTabPositions(tabs);
}

// Reads the twips list that SetCellBorder writes; a side outside 0 to 3, or one the list does not
// reach, counts as no border.
int CellBorder(const QTextTableCellFormat& format, int side) {
  const QVariantList list = format.property(prop::BorderTwips).toList();
  return side >= 0 && side < list.size() ? list[side].toInt() : 0;
}

// `side & 3` keeps any index in range, so 4 reads the left padding again; a cell with no padding
// of its own on that side takes the table's.
double CellPadding(const QTextTableCellFormat& format, double tablePadding, int side) {
  static const QTextFormat::Property sides[] = {QTextFormat::TableCellLeftPadding, QTextFormat::TableCellTopPadding,
                                               QTextFormat::TableCellRightPadding, QTextFormat::TableCellBottomPadding};
  const QVariant v = format.property(sides[side & 3]);
  return v.isNull() ? tablePadding : v.toReal();
}

// An edge counts only when its style is set; a style without a width is taken as 3 pixels.
double CellEdge(const QTextCharFormat& format, int side) {
  static const QTextFormat::Property styles[] = {QTextFormat::TableCellLeftBorderStyle, QTextFormat::TableCellTopBorderStyle,
                                                 QTextFormat::TableCellRightBorderStyle, QTextFormat::TableCellBottomBorderStyle};
  static const QTextFormat::Property widths[] = {QTextFormat::TableCellLeftBorder, QTextFormat::TableCellTopBorder,
                                                 QTextFormat::TableCellRightBorder, QTextFormat::TableCellBottomBorder};
  if (!format.hasProperty(styles[side & 3])) return 0;
  return format.hasProperty(widths[side & 3]) ? format.doubleProperty(widths[side & 3]) : 3;
}

// An out-of-range side changes nothing; widths are clamped to 0 to 1440 twips and stored in a list
// padded to four sides before being mirrored as a Qt width and style.
void SetCellBorder(QTextTableCellFormat& format, int side, int twips) {
  if (side < 0 || side > 3)
    return;
  twips = std::clamp(twips, 0, 1440);
  QVariantList list = format.property(prop::BorderTwips).toList();
  while (list.size() < 4)
    list << 0;
  list[side] = twips;
  format.setProperty(prop::BorderTwips, list);
  // Thin borders still show as one pixel; the layout draws them black. A side without a border
  // carries no property: the layout copies a cell's format each time it reads one.
  static const QTextFormat::Property widths[] = {QTextFormat::TableCellLeftBorder, QTextFormat::TableCellTopBorder,
                                                 QTextFormat::TableCellRightBorder, QTextFormat::TableCellBottomBorder};
  static const QTextFormat::Property styles[] = {QTextFormat::TableCellLeftBorderStyle, QTextFormat::TableCellTopBorderStyle,
                                                 QTextFormat::TableCellRightBorderStyle, QTextFormat::TableCellBottomBorderStyle};
  static const QTextFormat::Property brushes[] = {QTextFormat::TableCellLeftBorderBrush, QTextFormat::TableCellTopBorderBrush,
                                                  QTextFormat::TableCellRightBorderBrush, QTextFormat::TableCellBottomBorderBrush};
  // Any brush on the side is dropped, whether the border is being set or cleared.
  format.clearProperty(brushes[side]);
  if (twips == 0) {
    format.clearProperty(widths[side]);
    format.clearProperty(styles[side]);
    return;
  }
  format.setProperty(widths[side], std::max(1.0, TwipsToPixels(twips)));
  format.setProperty(styles[side], int(QTextFrameFormat::BorderStyle_Solid));
}

// Worked through: for 143, (143 >> 8) & 0x0F is 0, so nothing is removed and the low byte is
// added; 2048 adds nothing and removes bit 8; 3840 removes all four low bits. Once no low bit is
// left, fsBox is cleared too, so removing the last side also removes the box.
int ApplyFrameStyle(int current, int value) {
  const int add = value & 0xFF;
  const int remove = (value >> 8) & 0x0F;
  current &= ~remove;
  current |= add;
  if ((current & 0x0F) == 0)
    current &= ~fsBox;
  return current;
}

// Dots per metre times 0.0254 gives dots per inch, so 3780 gives about 96; a missing resolution,
// or one outside 10 to 10000 dpi, counts as 96. At 96 dpi a 40-pixel width is 40 * 1440 / 96 = 600
// twips.
QSizeF ImageSizeTwips(const QImage& image) {
  double dpiX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() * 0.0254 : 96.0;
  double dpiY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() * 0.0254 : 96.0;
  if (dpiX < 10 || dpiX > 10000)
    dpiX = 96.0;
  if (dpiY < 10 || dpiY > 10000)
    dpiY = 96.0;
  return QSizeF(image.width() * 1440.0 / dpiX, image.height() * 1440.0 / dpiY);
}

// The name takes the next value of one counter shared by all documents and threads, so the first
// is zvimage:1. The resource is added under that name before the format refers to it, and the size
// is stored in pixels.
QTextImageFormat AddImage(QTextDocument& doc, const QImage& image, double widthTwips, double heightTwips) {
  static QAtomicInt counter;
  const QString name = QStringLiteral("zvimage:%1").arg(counter.fetchAndAddRelaxed(1) + 1);
  doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
  QTextImageFormat format;
  format.setName(name);
  format.setWidth(TwipsToPixels(widthTwips));
  format.setHeight(TwipsToPixels(heightTwips));
  return format;
}

// Copies only those listed properties that the source sets, so an unset property stays unset
// instead of being written as a default. Paragraph, cell and image properties are left out.
QTextCharFormat CharacterPart(const QTextCharFormat& format) {
  QTextCharFormat text;
  for (int p : {int(QTextFormat::FontFamilies), int(QTextFormat::FontPointSize), int(QTextFormat::FontWeight),
                int(QTextFormat::FontItalic), int(QTextFormat::TextUnderlineStyle), int(QTextFormat::ForegroundBrush),
                int(prop::BaseLine), int(QTextFormat::TextVerticalAlignment)})
    if (format.hasProperty(p))
      text.setProperty(p, format.property(p));
  return text;
}

// Walks every fragment of every block of src and, for each image fragment, copies the resource
// registered under its name. A name with no valid resource in src is skipped, and an image used
// several times is added again each time.
void CopyImageResources(const QTextDocument& src, QTextDocument& dest) {
  for (QTextBlock b = src.begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      if (!f.isImageFormat())
        continue;
      const QString name = f.toImageFormat().name();
      const QVariant res = src.resource(QTextDocument::ImageResource, QUrl(name));
      if (res.isValid())
        dest.addResource(QTextDocument::ImageResource, QUrl(name), res);
    }
  }
}

} // namespace zelvane::richtext
