/*
 * Paints blocks of a sheet's cells (fills, borders, text, check boxes and drop-downs) onto a
 * QPainter. Rows and columns come from TAxis as TLine positions in pixels, at a scale f in pixels
 * per twip. PaintBlock lays out the title rows and columns ahead of the range and paints each of
 * up to four quadrants under its own clip, with PaintCells first and then PaintObjects. Text goes
 * through three caches: one font per style, one formatted text per cell, and one laid-out line per
 * style and text. A change of scale or of a style's font empties the laid texts, and a change of
 * the number format settings empties the cell texts.
 */
#include "platform/sheet/view/RangeRenderer.h"

#include "platform/sheet/view/SymbolFont.h"

#include "platform/sheet/format/NumberFormat.h"
#include "platform/text/FormatSettings.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainterPath>
#include <algorithm>
#include <climits>
#include <cmath>

namespace zelvane::sheet::view {

namespace {

// A function-local static built once; sheets without extras all share it, and the reference stays
// valid for the program's life.
const TSheetLayout& DefaultLayout() {
  static const TSheetLayout layout;
  return layout;
}

// Fill patterns in the order of the cell formats.
Qt::BrushStyle PatternStyle(int pattern) {
  static const Qt::BrushStyle styles[kFillPatternCount] = {
      Qt::NoBrush,        Qt::SolidPattern,   Qt::Dense4Pattern,  Qt::Dense2Pattern, Qt::Dense6Pattern,
      Qt::HorPattern,     Qt::VerPattern,     Qt::FDiagPattern,   Qt::BDiagPattern,  Qt::CrossPattern,
      Qt::DiagCrossPattern, Qt::HorPattern,   Qt::VerPattern,     Qt::FDiagPattern,  Qt::BDiagPattern,
      Qt::CrossPattern,   Qt::DiagCrossPattern, Qt::Dense6Pattern, Qt::Dense7Pattern};
  // Negative or out-of-range patterns give NoBrush, so nothing is drawn.
  return pattern >= 0 && pattern < kFillPatternCount ? styles[pattern] : Qt::NoBrush;
}

// Width in twips and pen style of a border style.
// The border style drawn as two thin lines.
constexpr int kDoubleBorder = 6;

// Every style starts at 15 twips, solid; the listed styles change the width, the dash or both. Any
// other style, kDoubleBorder included, keeps 15 twips solid, and the caller draws the double line
// itself. At 96 dpi (f = 96/1440) 15 twips is one pixel and 45 twips three.
void BorderPen(int style, int& twips, Qt::PenStyle& pen) {
  pen = Qt::SolidLine;
  twips = 15;
  switch (style) {
  case 2: twips = 30; break;
  case 3: pen = Qt::DashLine; break;
  case 4: pen = Qt::DotLine; break;
  case 5: twips = 45; break;
  case 7: twips = 8; break;
  case 8: twips = 30; pen = Qt::DashLine; break;
  case 9: case 13: pen = Qt::DashDotLine; break;
  case 10: twips = 30; pen = Qt::DashDotLine; break;
  case 11: pen = Qt::DashDotDotLine; break;
  case 12: twips = 30; pen = Qt::DashDotDotLine; break;
  default: break;
  }
}

// Matches one of eight names regardless of case, or "colorN" with N from 1 to kPaletteSize, which
// picks palette entry N-1 ("Color3" gives palette.Color(2)). Anything else, "color" alone
// included, gives an invalid QColor, which TextColor treats as no section colour.
QColor NamedColor(const QString& name, const TPalette& palette) {
  static const struct { const char* Name; QRgb Rgb; } names[] = {
      {"black", 0x000000}, {"blue", 0x0000FF}, {"cyan", 0x00FFFF}, {"green", 0x00FF00},
      {"magenta", 0xFF00FF}, {"red", 0xFF0000}, {"white", 0xFFFFFF}, {"yellow", 0xFFFF00}};
  const QString lower = name.toLower();
  for (const auto& n : names)
    if (lower == QLatin1String(n.Name)) return QColor(n.Rgb);
  if (lower.startsWith(QLatin1String("color"))) {
    bool ok = false;
    int index = lower.mid(5).toInt(&ok);
    if (ok && index >= 1 && index <= kPaletteSize) return QColor(QRgb(palette.Color(index - 1)));
  }
  return QColor();
}

// Where a twips position falls over lines (extended past both ends at the same scale).
double MapTwips(const std::vector<TLine>& lines, long long twips, double f) {
  const TLine& first = lines.front();
  if (twips < first.Twips) return first.Pos - double(first.Twips - twips) * f;
  for (const TLine& l : lines)
    if (twips < l.Twips + l.SizeTwips) return l.Pos + double(twips - l.Twips) * l.Size / l.SizeTwips;
  const TLine& last = lines.back();
  return last.Pos + last.Size + double(twips - last.Twips - last.SizeTwips) * f;
}

// The width a static text gives a line that does not wrap (Qt's largest fixed-point width).
constexpr double kUnboundedLine = INT_MAX / 256;

// A cell counts as empty only with no slot, or with an empty value and no formula. A formula whose
// result is empty therefore blocks text from running over it.
bool IsEmptySlot(const TCellSlot* slot) { return !slot || (slot->Kind == TValueKind::Empty && slot->Formula < 0); }

} // namespace

TRangeRenderer::TRangeRenderer(const TBook& book, int sheet) : FBook(&book), FSheet(sheet) {}

// The sheet's own layout, or the shared default when the sheet has no extras.
const TSheetLayout& TRangeRenderer::Layout() const {
  const TSheetExtras* extras = FBook->Format().FindSheet(FBook->SheetObject(FSheet));
  return extras ? extras->Layout : DefaultLayout();
}

// kAutoColor gives the fallback colour. Any other value is read from its low 24 bits as an opaque
// RGB colour.
QColor TRangeRenderer::ToColor(std::uint32_t rgb, const QColor& autoColor) {
  return rgb == kAutoColor ? autoColor : QColor(QRgb(rgb & 0xFFFFFFu));
}

QFont TRangeRenderer::FontOf(const TFont& font, double pxPerTwip) const {
  QFont q(font.Name);
  // Rounded and at least one pixel: 200 twips at f = 96/1440 is 13.33, which gives 13 pixels.
  q.setPixelSize(std::max(1, int(std::lround(font.SizeTwips * pxPerTwip))));
  q.setBold(font.Bold);
  q.setItalic(font.Italic);
  q.setUnderline(font.Underline);
  q.setStrikeOut(font.Strikeout);
  return q;
}

// FFonts is indexed by style number. An entry is rebuilt when the style's source font no longer
// matches, and a new scale empties all entries.
const QFont& TRangeRenderer::CachedFont(std::uint32_t style, const TCellFormat& format, double pxPerTwip) {
  if (pxPerTwip != FFontScale) {
    FFonts.clear();
    ForgetLaidTexts();
    FFontScale = pxPerTwip;
  }
  // Growing the vector can move its entries, so a font reference from an earlier call must not be
  // kept across a call for a higher style.
  if (style >= FFonts.size()) FFonts.resize(style + 1);
  TStyleFont& kept = FFonts[style];
  if (!kept.Made || !(kept.Source == format.Font)) {
    // A style table emptied and filled again gives an index another font: what was laid out in
    // the old one goes.
    if (kept.Made) ForgetLaidTexts();
    kept.Source = format.Font;
    kept.Font = FontOf(format.Font, pxPerTwip);
    // Accented capitals of some fonts reach above the ascent that the line height counts.
    const QFontMetricsF fm(kept.Font);
    // The number of pixels by which these capitals rise above the ascent, rounded up and never
    // negative; PaintCells moves text down by this much from the row top.
    kept.AccentRoom = std::max(0.0, std::ceil(-fm.tightBoundingRect(QString::fromUtf8("ÈÉÊÂÅ")).top() - fm.ascent()));
    kept.Made = true;
  }
  return kept.Font;
}

void TRangeRenderer::ForgetLaidTexts() {
  FTexts.clear();
  FLayouts.clear();
  FCellTexts.clear();
}

// Keyed by style and text; the whole cache is dropped once it holds more than 20000 entries. The
// layout is held by a shared pointer, so its address survives rehashing of FLayouts, and TLaid
// keeps that raw pointer.
const TRangeRenderer::TKeptLayout& TRangeRenderer::CachedLayout(std::uint32_t style, const QString& text, const QFont& font) {
  const QPair<std::uint32_t, QString> key(style, text);
  auto it = FLayouts.find(key);
  if (it != FLayouts.end()) return *it;
  if (FLayouts.size() > 20000) FLayouts.clear();
  // The lines as a static text lays them out when it is drawn without an extended engine.
  auto layout = std::make_shared<QTextLayout>();
  layout->setText(text);
  layout->setFont(font);
  layout->setTextOption(QTextOption());
  layout->setCacheEnabled(true);
  double height = 0;
  layout->beginLayout();
  for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
    line.setLeadingIncluded(true);
    // An unbounded width means only explicit line breaks in the text start a new line.
    line.setLineWidth(kUnboundedLine);
    line.setPosition(QPointF(0, height));
    height += line.height();
    // A negative leading is added rounded up, so the lines move up by its whole-pixel part.
    if (line.leading() < 0) height += std::ceil(line.leading());
  }
  layout->endLayout();
  const QSizeF size = layout->boundingRect().size();
  return *FLayouts.insert(key, TKeptLayout{std::move(layout), size});
}

// Same key and the same 20000-entry limit as the layouts; the text is prepared for the font with
// no transform.
const QStaticText& TRangeRenderer::CachedText(std::uint32_t style, const QString& text, const QFont& font) {
  const QPair<std::uint32_t, QString> key(style, text);
  auto it = FTexts.find(key);
  if (it != FTexts.end()) return *it;
  if (FTexts.size() > 20000) FTexts.clear();
  QStaticText st(text);
  st.setTextFormat(Qt::PlainText);
  st.setPerformanceHint(QStaticText::AggressiveCaching);
  st.prepare(QTransform(), font);
  return *FTexts.insert(key, st);
}

// Compares ten fields of the current format settings with the copy used for the kept cell texts.
// Any difference replaces the copy and drops the cell texts, because they were formatted with the
// old separators and formats. Fonts and layouts are keyed by the text itself, so they stay.
void TRangeRenderer::CheckSettings() {
  const text::TFormatSettings& now = text::FormatSettings();
  if (now.DecimalSeparator == FSettings.DecimalSeparator && now.ThousandSeparator == FSettings.ThousandSeparator &&
      now.DateSeparator == FSettings.DateSeparator && now.TimeSeparator == FSettings.TimeSeparator &&
      now.ShortDateFormat == FSettings.ShortDateFormat && now.LongDateFormat == FSettings.LongDateFormat &&
      now.ShortTimeFormat == FSettings.ShortTimeFormat && now.LongTimeFormat == FSettings.LongTimeFormat &&
      now.CurrencyString == FSettings.CurrencyString && now.Language == FSettings.Language)
    return;
  FSettings = now;
  FCellTexts.clear();
}

// Only for locked cells with a percent format and a magnitude of at least 9.9995. For example,
// 12.3 gives ">999%", -10 gives "<-999%", and 9.99 gives an empty text, so it shows as usual. NaN
// fails the >= test and gives an empty text.
QString CompactShareText(const TCellFormat& format, double value) {
  constexpr double kThousandPercent = 9.9995; // shows as "1 000,0%" and beyond with one decimal
  if (!format.Locked || !(std::abs(value) >= kThousandPercent) || !IsPercentFormat(format.NumberFormat)) return QString();
  return value > 0 ? QStringLiteral(">999%") : QStringLiteral("<-999%");
}

// Reuses the kept entry only if the style, kind, number format, compact flag and value all match;
// the value is compared as an error, a text or a number, depending on the kind. Otherwise the
// entry is built again and replaces the stale one.
TRangeRenderer::TCellText& TRangeRenderer::CellText(const TSheet& sheet, const TCellSlot& slot, int row, int col,
                                                    const TCellFormat& fmt, bool compact) {
  // Row in the high 32 bits and column in the low: row 2, column 5 gives 0x0000000200000005.
  const quint64 key = (quint64(std::uint32_t(row)) << 32) | std::uint32_t(col);
  auto it = FCellTexts.find(key);
  if (it != FCellTexts.end()) {
    TCellText& c = *it;
    const bool same = c.Style == slot.Style && c.Kind == slot.Kind && c.NumberFormat == fmt.NumberFormat && c.Compact == compact &&
                      (slot.Kind == TValueKind::Error ? c.Error == slot.Error
                       : slot.Kind == TValueKind::Text ? c.Source == sheet.SlotValue(slot).AsText()
                                                        : c.Number == slot.Number);
    if (same) return c;
  }
  // The cache is emptied only when a new key would push it past 50000, never when a stale entry is
  // replaced.
  if (it == FCellTexts.end() && FCellTexts.size() > 50000) FCellTexts.clear();
  TCellText c;
  c.Style = slot.Style;
  c.Kind = slot.Kind;
  c.Error = slot.Error;
  c.Number = slot.Number;
  if (slot.Kind == TValueKind::Text) c.Source = sheet.SlotValue(slot).AsText();
  c.NumberFormat = fmt.NumberFormat;
  c.Compact = compact;
  // Formats with brackets go through FormatValueEx with the renderer's settings, which also gives
  // the section colour. All other formats use the sheet's own text for the cell.
  if (fmt.NumberFormat.contains(QLatin1Char('['))) {
    TFormattedValue fv = FormatValueEx(sheet.SlotValue(slot), fmt.NumberFormat, FSettings);
    c.Text = fv.Text;
    c.SectionColor = fv.Color;
  } else {
    c.Text = sheet.Text(row, col);
  }
  if (IsArrowSymbolFont(fmt.Font.Name)) c.Text = ArrowSymbolText(c.Text);
  if (compact && slot.Kind == TValueKind::Number)
    if (QString shortForm = CompactShareText(fmt, slot.Number); !shortForm.isEmpty()) c.Text = std::move(shortForm);
  // The new entry replaces any stale one, so its static text is laid again on its next paint.
  return *FCellTexts.insert(key, std::move(c));
}

// Cells without a slot use style 0.
const TCellFormat& TRangeRenderer::FormatAt(const TSheet& sheet, int row, int col) const {
  const TCellSlot* slot = sheet.Slot(row, col);
  return FBook->Format().Styles.Format(slot ? slot->Style : 0);
}

// Black when colour is off; otherwise a valid section colour; otherwise the font colour, with
// automatic colour shown as black.
QColor TRangeRenderer::TextColor(const TCellFormat& format, const QString& sectionColor, const TRenderOptions& options) const {
  if (options.NoColor) return Qt::black;
  if (!sectionColor.isEmpty()) {
    QColor c = NamedColor(sectionColor, FBook->Format().Palette);
    if (c.isValid()) return c;
  }
  return ToColor(format.Font.Color, Qt::black);
}

void TRangeRenderer::PaintCells(QPainter& p, const std::vector<TLine>& rows, const std::vector<TLine>& cols,
                                double f, const TRenderOptions& options) {
  if (rows.empty() || cols.empty()) return;
  const TSheet& sheet = FBook->SheetObject(FSheet);
  const TStyleTable& styles = FBook->Format().Styles;
  // The pane's pixel bounds, from the start of the first line to the end of the last.
  const int left = cols.front().Pos, right = cols.back().Pos + cols.back().Size;
  const int top = rows.front().Pos, bottom = rows.back().Pos + rows.back().Size;

  p.fillRect(QRect(left, top, right - left, bottom - top), options.Background);
  if (options.GridLines) {
    // One-pixel lines on each cell's last row and column, filled as rectangles (faster than a pen).
    for (const TLine& c : cols) p.fillRect(QRect(c.Pos + c.Size - 1, top, 1, bottom - top), options.GridColor);
    for (const TLine& r : rows) p.fillRect(QRect(left, r.Pos + r.Size - 1, right - left, 1), options.GridColor);
  }

  // Fills and borders, cell by cell. Without scaling or turning, a pixel of the painter is a pixel
  // of the device.
  const bool onPixels = p.deviceTransform().type() <= QTransform::TxTranslate;
  for (const TLine& c : cols) {
    for (const TLine& r : rows) {
      const TCellSlot* slot = sheet.Slot(r.Index, c.Index);
      // Cells with no slot or with style 0 get no fill and no border here.
      if (!slot || slot->Style == 0) continue;
      const TCellFormat& fmt = styles.Format(slot->Style);
      const QRect cell(c.Pos, r.Pos, c.Size, r.Size);
      if (fmt.Fill.Pattern != 0 && !options.NoColor) {
        // Pattern 1 is the foreground colour alone. Other patterns lay the background colour first
        // and then the pattern brush in the foreground colour.
        if (fmt.Fill.Pattern == 1) {
          p.fillRect(cell, ToColor(fmt.Fill.Foreground, Qt::white));
        } else {
          p.fillRect(cell, ToColor(fmt.Fill.Background, Qt::white));
          p.fillRect(cell, QBrush(ToColor(fmt.Fill.Foreground, Qt::black), PatternStyle(fmt.Fill.Pattern)));
        }
      }
      for (int edge = 0; edge < 4; ++edge) {
        const TBorderSide& side = fmt.Borders[std::size_t(edge)];
        if (side.Style == 0) continue;
        int twips = 15;
        Qt::PenStyle style = Qt::SolidLine;
        BorderPen(side.Style, twips, style);
        // At least one pixel. For example, 45 twips at f = 96/1440 gives 3 pixels, and 8 twips
        // rounds up to 1.
        const double w = std::max(1.0, twips * f);
        const QColor color = options.NoColor ? QColor(Qt::black) : ToColor(side.Color, Qt::black);
        // The fast path is for solid lines that are one device pixel wide and not double; all
        // other borders are stroked with a pen.
        if (onPixels && w <= 1.0 && style == Qt::SolidLine && side.Style != kDoubleBorder) {
          // A solid one-pixel line is the cell's edge row or column: filled, as a pen would draw it.
          switch (edge) {
          case beLeft: p.fillRect(QRect(cell.left(), cell.top(), 1, cell.height()), color); break;
          case beRight: p.fillRect(QRect(cell.right(), cell.top(), 1, cell.height()), color); break;
          case beTop: p.fillRect(QRect(cell.left(), cell.top(), cell.width(), 1), color); break;
          default: p.fillRect(QRect(cell.left(), cell.bottom(), cell.width(), 1), color); break;
          }
          continue;
        }
        QPen pen(color, w, style, Qt::FlatCap);
        p.setPen(pen);
        // Lines sit on the cell's edge pixels.
        const double x0 = cell.left() + w / 2 - 0.5, x1 = cell.right() + 0.5 - w / 2;
        const double y0 = cell.top() + w / 2 - 0.5, y1 = cell.bottom() + 0.5 - w / 2;
        auto line = [&](double ax, double ay, double bx, double by) { p.drawLine(QPointF(ax, ay), QPointF(bx, by)); };
        // A double border is two one-pixel-or-wider lines, the second moved by (dx, dy); the
        // callers pass offsets that point into the cell.
        auto both = [&](double ax, double ay, double bx, double by, double dx, double dy) {
          if (side.Style == kDoubleBorder) {
            p.setPen(QPen(pen.color(), std::max(1.0, 15 * f)));
            line(ax, ay, bx, by);
            line(ax + dx, ay + dy, bx + dx, by + dy);
          } else {
            line(ax, ay, bx, by);
          }
        };
        // At least two pixels between the lines of a double border.
        const double gap = std::max(2.0, 30 * f);
        switch (edge) {
        // QRect::bottom() is top + height - 1, so the +1 makes the flat-capped line span the
        // cell's full height.
        case beLeft: both(x0, cell.top(), x0, cell.bottom() + 1, gap, 0); break;
        case beRight: both(x1, cell.top(), x1, cell.bottom() + 1, -gap, 0); break;
        case beTop: both(cell.left(), y0, cell.right() + 1, y0, 0, gap); break;
        default: both(cell.left(), y1, cell.right() + 1, y1, 0, -gap); break;
        }
      }
    }
  }

  // Text. A text may run over empty neighbours in the direction of its alignment.
  const int pad = CellPadPixels(f);
  CheckSettings();
  const int nCols = int(cols.size());
  // The painter's font and pen are set only when they change. Both trackers are reset after any
  // drawing that sets them otherwise (carried values, wrapped text), so the next cell sets them
  // again.
  std::uint32_t lastStyle = ~0u;
  QColor lastColor;
  const TSheetExtras* extras = FBook->Format().FindSheet(sheet);
  const TCarriedCells* carried = extras && !extras->Carried.Empty() ? &extras->Carried : nullptr;
  // With an extended paint engine, text is drawn as QStaticText; otherwise as a QTextLayout laid
  // out the same way.
  const bool keepLayouts = !(p.paintEngine() && p.paintEngine()->isExtended());
  // A line of text in a style, and its size.
  struct TLaid {
    const QStaticText* Static = nullptr;
    const QTextLayout* Layout = nullptr;
    QSizeF Size;
  };
  auto laid = [&](std::uint32_t style, const QString& line, const QFont& font) {
    if (keepLayouts) {
      const TKeptLayout& kept = CachedLayout(style, line, font);
      return TLaid{nullptr, kept.Layout.get(), kept.Size};
    }
    const QStaticText& st = CachedText(style, line, font);
    return TLaid{&st, nullptr, st.size()};
  };
  // A neighbour a text may run over: empty, and showing no carried value.
  auto runOver = [&](int row, int col) {
    return IsEmptySlot(sheet.Slot(row, col)) && !(carried && carried->Value(sheet, row, col));
  };
  for (const TLine& r : rows) {
    for (int ci = 0; ci < nCols; ++ci) {
      const TLine& c = cols[std::size_t(ci)];
      const TCellSlot* slot = sheet.Slot(r.Index, c.Index);
      // A cell without a value may still show a carried value; it never shows text of its own.
      if (IsEmptySlot(slot) || slot->Kind == TValueKind::Empty) {
        if (carried && PaintCarried(p, sheet, slot, r, c, f, pad, *carried)) {
          lastStyle = ~0u;
          lastColor = QColor();
        }
        continue;
      }
      const TCellFormat& fmt = styles.Format(slot->Style);
      const QFont& font = CachedFont(slot->Style, fmt, f); // may clear the caches: before CellText
      TCellText& cached = CellText(sheet, *slot, r.Index, c.Index, fmt, options.CompactShares);
      const QString& text = cached.Text;
      const QString& sectionColor = cached.SectionColor;
      if (text.isEmpty()) continue;
      const bool isNumber = slot->Kind == TValueKind::Number;
      int align = fmt.HAlign;
      // With general alignment, numbers go right, texts left and any other kind, such as an error,
      // in the centre.
      if (align == haGeneral)
        align = isNumber ? haRight : (slot->Kind == TValueKind::Text ? haLeft : haCenter);
      if (slot->Style != lastStyle) { // the painter's font and pen change only with the style
        p.setFont(font);
        lastStyle = slot->Style;
      }
      const QColor color = TextColor(fmt, sectionColor, options);
      if (color != lastColor) {
        p.setPen(color);
        lastColor = color;
      }

      int x0 = c.Pos, x1 = c.Pos + c.Size;
      // Wrapped, justified and distributed texts stay in their own cell; the run-over below
      // applies only to single-line texts that are not numbers.
      const bool wrap = fmt.WrapText || align == haJustify || align == haDistributed;
      if (!wrap && !isNumber) {
        // Left, centre and centre-across texts run right over empty neighbours. Centre-across also
        // stops at the first neighbour whose format is not centre-across.
        if (align == haLeft || align == haCenter || align == haCenterAcrossSelection)
          for (int k = ci + 1; k < nCols && runOver(r.Index, cols[std::size_t(k)].Index); ++k) {
            if (align == haCenterAcrossSelection &&
                FormatAt(sheet, r.Index, cols[std::size_t(k)].Index).HAlign != haCenterAcrossSelection)
              break;
            x1 = cols[std::size_t(k)].Pos + cols[std::size_t(k)].Size;
          }
        if (align == haRight || align == haCenter)
          for (int k = ci - 1; k >= 0 && runOver(r.Index, cols[std::size_t(k)].Index); --k)
            x0 = cols[std::size_t(k)].Pos;
        // For example, a cell at Pos 100 and Size 60 has mid 130. A span of 70..250 gives half =
        // min(60, 120) = 60, so the span becomes 70..190.
        if (align == haCenter) { // keep the text centred on its own cell
          const int mid = c.Pos + c.Size / 2;
          const int half = std::min(mid - x0, x1 - mid);
          x0 = mid - half;
          x1 = mid + half;
        }
      }
      // The padding is taken off both sides, and one pixel each off the right and bottom for the
      // grid line; the width never goes below zero.
      QRect box(x0 + pad, r.Pos, std::max(0, x1 - x0 - 2 * pad - 1), r.Size - 1);
      if (wrap) {
        int flags = Qt::TextWordWrap | (align == haRight ? Qt::AlignRight : align == haCenter ? Qt::AlignHCenter : Qt::AlignLeft);
        flags |= fmt.VAlign == vaTop ? Qt::AlignTop : fmt.VAlign == vaBottom ? Qt::AlignBottom : Qt::AlignVCenter;
        p.save();
        // Wrapped text is clipped to its span and row, inside any clip already set.
        p.setClipRect(QRect(x0, r.Pos, x1 - x0, r.Size), Qt::IntersectClip);
        p.drawText(box, flags, text);
        p.restore();
        lastStyle = ~0u;
        lastColor = QColor();
        continue;
      }
      TLaid shown;
      if (keepLayouts) {
        shown = laid(slot->Style, text, font);
      } else {
        // The static text is kept in the cell's own entry, so later paints skip the lookup by
        // style and text.
        if (!cached.HaveLaid) {
          cached.Laid = CachedText(slot->Style, text, font);
          cached.HaveLaid = true;
        }
        shown = TLaid{&cached.Laid, nullptr, cached.Laid.size()};
      }
      // A box 40 pixels wide with a '#' 7 pixels wide gives 40 / 7 = 5 hashes, and always at least
      // one.
      if (isNumber && shown.Size.width() > box.width()) {
        // A number that does not fit shows as #.
        const double hash = std::max(1.0, laid(slot->Style, QStringLiteral("#"), font).Size.width());
        shown = laid(slot->Style, QString(std::max(1, int(box.width() / hash)), QLatin1Char('#')), font);
      }
      // The text is repeated as many whole times as fit, at least once: "ab" at 12 pixels in a
      // 50-pixel box repeats 4 times. It is then placed from the left.
      if (align == haFill) {
        const double w = std::max(1.0, shown.Size.width());
        shown = laid(slot->Style, text.repeated(std::max(1, int(box.width() / w))), font);
        align = haLeft;
      }
      const QSizeF size = shown.Size;
      double x = box.left();
      if (align == haRight) x = box.right() + 1 - size.width();
      else if (align == haCenter || align == haCenterAcrossSelection) x = box.left() + (box.width() - size.width()) / 2;
      // Bottom alignment is the default; top, centre and justify override it.
      double y = box.bottom() + 1 - size.height();
      if (fmt.VAlign == vaTop) y = box.top();
      else if (fmt.VAlign == vaCenter || fmt.VAlign == vaJustify) y = box.top() + (box.height() - size.height()) / 2;
      // The full ascent and accents on capitals stay in the row; a row too short loses the descent.
      y = std::max(y, r.Pos + FFonts[slot->Style].AccentRoom);
      // A clip is set only when the text leaves its span or the row's bottom, so most cells skip
      // the save and restore.
      const bool clip = x < x0 || x + size.width() > x1 || y + size.height() > r.Pos + r.Size;
      if (clip) {
        p.save();
        p.setClipRect(QRect(x0, r.Pos, x1 - x0, r.Size), Qt::IntersectClip);
      }
      if (shown.Static) {
        p.drawStaticText(QPointF(x, y), *shown.Static);
      } else {
        // As a static text draws itself there: in the pen's colour.
        p.save();
        p.setPen(p.pen().color());
        shown.Layout->draw(&p, QPointF(x, y));
        p.restore();
      }
      if (clip) p.restore();
    }
  }
}

// Draws a carried value in italics and kCarriedColor, clipped to its own cell with no run-over. It
// returns false when there is no carried value or its text is empty, and the painter is then left
// untouched. The font is a copy, so the style's cached font keeps its own italic setting. With
// general alignment, numbers go right and everything else left.
bool TRangeRenderer::PaintCarried(QPainter& p, const TSheet& sheet, const TCellSlot* slot, const TLine& r,
                                  const TLine& c, double f, int pad, const TCarriedCells& carried) {
  const std::optional<TValue> value = carried.Value(sheet, r.Index, c.Index);
  if (!value) return false;
  const std::uint32_t style = slot ? slot->Style : 0;
  const TCellFormat& fmt = FBook->Format().Styles.Format(style);
  const QString text = FormatValueEx(*value, fmt.NumberFormat, FSettings).Text;
  if (text.isEmpty()) return false;
  QFont font = CachedFont(style, fmt, f);
  font.setItalic(true);
  p.setFont(font);
  p.setPen(kCarriedColor);
  int align = fmt.HAlign;
  if (align == haGeneral) align = value->Kind() == TValueKind::Number ? haRight : haLeft;
  int flags = Qt::TextSingleLine | (align == haRight ? Qt::AlignRight : align == haCenter ? Qt::AlignHCenter : Qt::AlignLeft);
  flags |= fmt.VAlign == vaTop ? Qt::AlignTop : fmt.VAlign == vaCenter ? Qt::AlignVCenter : Qt::AlignBottom;
  p.save();
  p.setClipRect(QRect(c.Pos, r.Pos, c.Size, r.Size), Qt::IntersectClip);
  p.drawText(QRect(c.Pos + pad, r.Pos, std::max(0, c.Size - 2 * pad - 1), r.Size - 1), flags, text);
  p.restore();
  return true;
}

// Maps the object's twips corners through the laid lines, extrapolating past either end. The
// result is normalized, so swapped corners still give a proper rectangle; it is empty when there
// are no rows or columns.
QRectF TRangeRenderer::ObjectRect(const TObjectRect& rect, const std::vector<TLine>& rows, const std::vector<TLine>& cols,
                                  double f) {
  if (rows.empty() || cols.empty()) return QRectF();
  const double x0 = MapTwips(cols, rect.Left, f), x1 = MapTwips(cols, rect.Right, f);
  const double y0 = MapTwips(rows, rect.Top, f), y1 = MapTwips(rows, rect.Bottom, f);
  return QRectF(QPointF(x0, y0), QPointF(x1, y1)).normalized();
}

// A drop-down is cut off at the bottom of the row that holds its top. If that row is not among
// these rows, the rectangle is empty, so the drop-down shows only in the pane that holds its top
// row.
QRectF TRangeRenderer::ShownObjectRect(const TSheetObject& object, const std::vector<TLine>& rows, const std::vector<TLine>& cols,
                                       double f) {
  QRectF r = ObjectRect(object.Rect, rows, cols, f);
  if (object.Kind != TSheetObjectKind::DropDown || r.isEmpty()) return r;
  for (const TLine& l : rows)
    if (object.Rect.Top >= l.Twips && object.Rect.Top < l.Twips + l.SizeTwips) {
      r.setBottom(std::min(r.bottom(), double(l.Pos + l.Size)));
      return r;
    }
  return QRectF();
}

void TRangeRenderer::PaintObjects(QPainter& p, const std::vector<TLine>& rows, const std::vector<TLine>& cols, double f,
                                  const TRenderOptions& options) {
  if (!options.Objects || rows.empty() || cols.empty()) return;
  const TSheetExtras* extras = FBook->Format().FindSheet(FBook->SheetObject(FSheet));
  if (!extras) return;
  // The pane's bounds in pixels. Objects outside it are skipped, and those crossing its edge are
  // clipped to it.
  const QRectF pane(QPointF(cols.front().Pos, rows.front().Pos),
                    QPointF(cols.back().Pos + cols.back().Size, rows.back().Pos + rows.back().Size));
  const QColor ink = Qt::black;
  for (const TSheetObject& o : extras->Objects.Objects()) {
    if (!o.Visible) continue;
    const QRectF r = ShownObjectRect(o, rows, cols, f);
    if (r.isEmpty() || !r.intersects(pane)) continue;
    p.save();
    p.setClipRect(pane, Qt::IntersectClip);
    TFont tf;
    // 160 twips (8 points), scaled by f.
    tf.SizeTwips = 160;
    p.setFont(FontOf(tf, f));
    if (o.Kind == TSheetObjectKind::CheckBox) {
      // Opaque as a control: the value of the cell under it does not show through.
      p.fillRect(r.adjusted(1, 1, -1, -1), Qt::white);
      // The box side is 195 twips scaled, at least 6 pixels, and at most the object's height minus
      // 2.
      const double s = std::min(r.height() - 2, std::max(6.0, 195 * f));
      const QRectF box(r.left() + 2, r.center().y() - s / 2, s, s);
      p.setPen(QPen(ink, std::max(1.0, 15 * f)));
      p.setBrush(Qt::white);
      p.drawRect(box);
      if (o.Value) {
        QPainterPath tick;
        tick.moveTo(box.left() + s * 0.2, box.top() + s * 0.5);
        tick.lineTo(box.left() + s * 0.42, box.top() + s * 0.75);
        tick.lineTo(box.left() + s * 0.8, box.top() + s * 0.25);
        p.setPen(QPen(ink, std::max(1.5, 30 * f)));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
      }
      p.setPen(ink);
      p.drawText(QRectF(box.right() + s / 2, r.top(), r.right() - box.right() - s / 2, r.height()),
                 Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, o.Text);
    } else {
      // The button is a square as wide as the object is tall, at its right end.
      const double b = r.height();
      p.setPen(QPen(options.NoColor ? QColor(Qt::black) : QColor(128, 128, 128), 0));
      p.setBrush(Qt::white);
      p.drawRect(r.adjusted(0, 0, -1, -1));
      const QRectF button(r.right() - b, r.top(), b, r.height());
      p.setBrush(options.NoColor ? QColor(Qt::white) : QColor(224, 224, 224));
      p.drawRect(button.adjusted(0, 0, -1, -1));
      QPolygonF arrow;
      arrow << QPointF(button.left() + b * 0.3, button.top() + b * 0.4) << QPointF(button.right() - b * 0.3, button.top() + b * 0.4)
            << QPointF(button.center().x(), button.top() + b * 0.65);
      p.setBrush(ink);
      p.setPen(Qt::NoPen);
      p.drawPolygon(arrow);
      const QStringList items = FBook->ObjListItems(o.Id);
      // Value is a 1-based index into the list items; 0 or any out-of-range value shows no text.
      if (o.Value >= 1 && o.Value <= items.size()) {
        p.setPen(ink);
        p.drawText(QRectF(r.left() + 3, r.top(), r.width() - b - 4, r.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   items[o.Value - 1]);
      }
    }
    p.restore();
  }
}

// The range's height and width in twips, plus the title rows' height and the title columns' width
// when the block has them.
QSizeF TRangeRenderer::BlockTwips(const TPrintBlock& block) const {
  TAxis rows(Layout(), true), cols(Layout(), false);
  double h = double(rows.Span(block.Range.Row1, block.Range.Row2));
  double w = double(cols.Span(block.Range.Col1, block.Range.Col2));
  if (block.HasTitleRows()) h += double(rows.Span(block.TitleRow1, block.TitleRow2));
  if (block.HasTitleCols()) w += double(cols.Span(block.TitleCol1, block.TitleCol2));
  return QSizeF(w, h);
}

void TRangeRenderer::PaintBlock(QPainter& p, QPoint origin, double f, const TPrintBlock& block, const TRenderOptions& options) {
  TAxis rowAxis(Layout(), true), colAxis(Layout(), false);
  const int far = 1 << 29;
  std::vector<TLine> titleRows, titleCols;
  int y = origin.y(), x = origin.x();
  // Titles are laid out from the origin, and the range starts where the titles end, so titles come
  // above and to the left of the body.
  if (block.HasTitleRows()) {
    titleRows = rowAxis.Lay(block.TitleRow1, block.TitleRow2, y, far, f);
    if (!titleRows.empty()) y = titleRows.back().Pos + titleRows.back().Size;
  }
  if (block.HasTitleCols()) {
    titleCols = colAxis.Lay(block.TitleCol1, block.TitleCol2, x, far, f);
    if (!titleCols.empty()) x = titleCols.back().Pos + titleCols.back().Size;
  }
  const std::vector<TLine> rows = rowAxis.Lay(block.Range.Row1, block.Range.Row2, y, far, f);
  const std::vector<TLine> cols = colAxis.Lay(block.Range.Col1, block.Range.Col2, x, far, f);
  const std::vector<TLine>* rowSets[2] = {&titleRows, &rows};
  const std::vector<TLine>* colSets[2] = {&titleCols, &cols};
  // Up to four quadrants: corner, title rows, title columns and body. Each has its own clip, so
  // overflowing text and objects stay in their quadrant, and quadrants with an empty row or column
  // set are skipped.
  for (const auto* rs : rowSets)
    for (const auto* cs : colSets) {
      if (rs->empty() || cs->empty()) continue;
      p.save();
      // QRect from two points includes both corners, hence the -1 on the far edges.
      p.setClipRect(QRect(QPoint(cs->front().Pos, rs->front().Pos),
                          QPoint(cs->back().Pos + cs->back().Size - 1, rs->back().Pos + rs->back().Size - 1)),
                    Qt::IntersectClip);
      PaintCells(p, *rs, *cs, f, options);
      PaintObjects(p, *rs, *cs, f, options);
      p.restore();
    }
}

} // namespace zelvane::sheet::view
