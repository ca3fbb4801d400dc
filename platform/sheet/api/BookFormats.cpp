// The book facade's formats and protection, and its rows and columns: sizes, hiding, outline and fit.
#include "platform/sheet/api/Book.h"
#include "platform/sheet/api/BookInternal.h"
#include "platform/sheet/core/SheetError.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <functional>
#include <unordered_map>

namespace zelvane::sheet {

// --- protection and formats

void TBook::SetEnableProtection(bool on) {
  // The flag lives in the book-wide FFormat, so it covers every sheet at once.
  FFormat.ProtectionEnabled = on;
  Changed();
}

void TBook::GetProtection(bool& locked, bool& hidden) const {
  // Reads only the active cell's format, not the rest of the selection.
  const TCellFormat f = CellFormat();
  locked = f.Locked;
  hidden = f.Hidden;
}

void TBook::SetProtection(bool locked, bool hidden) {
  // Goes through ModifySelectionFormat, so only the two flags change and every other format part
  // of each cell is kept.
  ModifySelectionFormat([&](TCellFormat& f) {
    f.Locked = locked;
    f.Hidden = hidden;
  });
}

bool TBook::SelectionLocked() const {
  const TSheet& s = CurrentSheet();
  // Each area is clipped before it is walked. The scan returns at the first locked cell it finds.
  for (const TArea& area : View().Selection) {
    const TArea a = Clipped(area);
    for (int c = a.Col1; c <= a.Col2; ++c)
      for (int r = a.Row1; r <= a.Row2; ++r)
        if (FFormat.Styles.Format(s.Style(r, c)).Locked) return true;
  }
  return false;
}

TCellFormat TBook::CellFormat() const { return CellFormat(FSheet, Row(), Col()); }

// Looks up the cell's style id in the book-wide style table.
TCellFormat TBook::CellFormat(int sheet, int row, int col) const {
  return FFormat.Styles.Format(SheetObject(sheet).Style(row, col));
}

void TBook::SetCellFormat(const TCellFormat& format) {
  // The format is interned once and that one id is written to every selected cell. This replaces
  // all parts of their formats, unlike ModifySelectionFormat.
  const std::uint32_t style = FFormat.Styles.Intern(format);
  ForEachSelected([style](TSheet& s, int r, int c) { s.SetStyle(r, c, style); });
}

void TBook::SetCellFormat(int sheet, const TArea& area, const TCellFormat& format) {
  TSheet& s = SheetObject(sheet);
  const std::uint32_t style = FFormat.Styles.Intern(format);
  // Clipped works against the current sheet, so FSheet is switched briefly to clip against the
  // target sheet instead.
  const int saved = FSheet;
  FSheet = sheet;
  const TArea a = Clipped(area);
  FSheet = saved;
  for (int c = a.Col1; c <= a.Col2; ++c)
    for (int r = a.Row1; r <= a.Row2; ++r) s.SetStyle(r, c, style);
  Changed();
}

void TBook::ForEachSelected(const std::function<void(TSheet&, int, int)>& fn) {
  TSheet& s = CurrentSheet();
  for (const TArea& area : View().Selection) {
    const TArea a = Clipped(area);
    for (int c = a.Col1; c <= a.Col2; ++c)
      for (int r = a.Row1; r <= a.Row2; ++r) fn(s, r, c);
  }
  // Changed fires once after the walk, even when the selection is empty.
  Changed();
}

void TBook::ModifySelectionFormat(const std::function<void(TCellFormat&)>& change) {
  // Each distinct old style is changed and interned only once. For example, 10,000 cells sharing
  // two styles cost two interns; the rest are map lookups.
  std::unordered_map<std::uint32_t, std::uint32_t> done; // old style -> new style
  ForEachSelected([&](TSheet& s, int r, int c) {
    const std::uint32_t old = s.Style(r, c);
    auto it = done.find(old);
    if (it == done.end()) {
      TCellFormat f = FFormat.Styles.Format(old);
      change(f);
      it = done.emplace(old, FFormat.Styles.Intern(f)).first;
    }
    // A cell whose style comes out the same is not rewritten.
    if (it->second != old) s.SetStyle(r, c, it->second);
  });
}

void TBook::SetFontName(const QString& name) { ModifySelectionFormat([&](TCellFormat& f) { f.Font.Name = name; }); }
// The size is clamped to 20..8190 twips. At 20 twips per point, that is 1 to 409.5 points.
void TBook::SetFontSize(int twips) { ModifySelectionFormat([&](TCellFormat& f) { f.Font.SizeTwips = std::clamp(twips, 20, 8190); }); }
void TBook::SetFontBold(bool on) { ModifySelectionFormat([&](TCellFormat& f) { f.Font.Bold = on; }); }
void TBook::SetFontItalic(bool on) { ModifySelectionFormat([&](TCellFormat& f) { f.Font.Italic = on; }); }
void TBook::SetFontUnderline(bool on) { ModifySelectionFormat([&](TCellFormat& f) { f.Font.Underline = on; }); }
void TBook::SetFontStrikeout(bool on) { ModifySelectionFormat([&](TCellFormat& f) { f.Font.Strikeout = on; }); }
void TBook::SetFontColor(std::uint32_t rgb) { ModifySelectionFormat([&](TCellFormat& f) { f.Font.Color = rgb; }); }

void TBook::SetPattern(int pattern, std::uint32_t foreground, std::uint32_t background) {
  // A pattern index out of range is clamped to the nearest valid pattern rather than refused.
  ModifySelectionFormat([&](TCellFormat& f) { f.Fill = {std::clamp(pattern, 0, kFillPatternCount - 1), foreground, background}; });
}

void TBook::SetBorder(TBorderEdge edge, int style, std::uint32_t color) {
  // The edge is checked because it indexes Borders directly. Style values, by contrast, are only
  // clamped.
  if (edge < beLeft || edge > beBottom) throw ESheetError(QStringLiteral("No border edge %1").arg(int(edge)));
  ModifySelectionFormat([&](TCellFormat& f) { f.Borders[edge] = {std::clamp(style, 0, kBorderStyleCount - 1), color}; });
}

void TBook::SetHAlign(THorizontalAlign align) {
  // Out-of-range alignments are clamped to the range 0..haDistributed.
  ModifySelectionFormat([&](TCellFormat& f) { f.HAlign = std::clamp(int(align), 0, int(haDistributed)); });
}

void TBook::SetNumberFormat(const QString& code) {
  ModifySelectionFormat([&](TCellFormat& f) { f.NumberFormat = code.isEmpty() ? QStringLiteral("General") : code; });
}

void TBook::SetPaletteEntry(int index, std::uint32_t rgb) {
  // An out-of-range index throws instead of being clamped, unlike the format setters.
  if (index < 0 || index >= kPaletteSize) throw ESheetError(QStringLiteral("No palette entry %1").arg(index));
  FFormat.Palette.SetColor(index, rgb);
  Changed();
}

// --- rows and columns

int TBook::RowHeight(int row) const { return Extras().Layout.RowHeight(row); }

void TBook::SetRowHeight(int row1, int row2, int twips) {
  // Rows may be given in either order; the loop walks from the smaller row to the larger.
  CheckCell(std::max(row1, row2), 1);
  for (int r = std::min(row1, row2); r <= std::max(row1, row2); ++r) Extras().Layout.SetRowHeight(r, twips);
  Changed();
}

int TBook::DefaultRowHeight() const { return Extras().Layout.DefaultRowHeight(); }
void TBook::SetDefaultRowHeight(int twips) { Extras().Layout.SetDefaultRowHeight(twips); Changed(); }
bool TBook::RowHidden(int row) const { return Extras().Layout.RowHidden(row); }

void TBook::SetRowHidden(int row1, int row2, bool hidden) {
  CheckCell(std::max(row1, row2), 1);
  for (int r = std::min(row1, row2); r <= std::max(row1, row2); ++r) Extras().Layout.SetRowHidden(r, hidden);
  Changed();
}

int TBook::RowOutlineLevel(int row) const { return Extras().Layout.RowOutline(row); }

void TBook::SetRowOutlineLevel(int row1, int row2, int level) {
  CheckCell(std::max(row1, row2), 1);
  for (int r = std::min(row1, row2); r <= std::max(row1, row2); ++r) Extras().Layout.SetRowOutline(r, level);
  Changed();
}

namespace {
// The width of "0" in the default font is the unit for column widths. The minimum of 1 keeps the
// divisions below from dividing by zero.
int DigitWidth(const IFontMetrics& metrics) { return std::max(1, metrics.TextWidth(TFont{}, QStringLiteral("0"))); }
} // namespace

int TBook::ColWidth(int col) const {
  const int twips = ColWidthTwips(col);
  if (FColWidthUnits == cuTwips) return twips;
  // Converts twips into 1/256ths of a digit width, rounding half up. For example, with a digit
  // width of 100 twips, 1000 twips gives (256000 + 50) / 100 = 2560, which is ten digits.
  return int((qint64(twips) * 256 + DigitWidth(*FMetrics) / 2) / DigitWidth(*FMetrics));
}

void TBook::SetColWidth(int col1, int col2, int width) {
  // A negative width is passed through unconverted in both units. Otherwise, 2560 units at a digit
  // width of 100 gives (256000 + 128) / 256 = 1000 twips.
  if (FColWidthUnits == cuTwips || width < 0)
    SetColWidthTwips(col1, col2, width);
  else
    SetColWidthTwips(col1, col2, int((qint64(width) * DigitWidth(*FMetrics) + 128) / 256));
}

int TBook::ColWidthTwips(int col) const { return Extras().Layout.ColWidth(col); }

void TBook::SetColWidthTwips(int col1, int col2, int twips) {
  CheckCell(1, std::max(col1, col2));
  for (int c = std::min(col1, col2); c <= std::max(col1, col2); ++c) Extras().Layout.SetColWidth(c, twips);
  Changed();
}

bool TBook::ColHidden(int col) const { return Extras().Layout.ColHidden(col); }

void TBook::SetColHidden(int col1, int col2, bool hidden) {
  CheckCell(1, std::max(col1, col2));
  for (int c = std::min(col1, col2); c <= std::max(col1, col2); ++c) Extras().Layout.SetColHidden(c, hidden);
  Changed();
}

void TBook::SetFontMetrics(std::shared_ptr<IFontMetrics> metrics) {
  // A null argument falls back to approximate metrics. The number-width cache is dropped because
  // its widths were measured with the old metrics.
  FMetrics = metrics ? std::move(metrics) : std::make_shared<TApproxFontMetrics>();
  FNumberWidths.reset();
}

void TBook::AutoFitCols(int row1, int col1, int row2, int col2, bool growOnly, bool numbersOnly) {
  TArea a{row1, col1, row2, col2};
  a.Normalise();
  CheckCell(a.Row2, a.Col2);
  const TSheet& s = CurrentSheet();
  TSheetLayout& layout = Extras().Layout;
  constexpr int kPadding = 90; // a few pixels each side
  std::vector<char> hidden; // of the rows from Row1, looked up once for all the columns
  // The whole cache starts again when the metrics object or the regional format settings differ
  // from those it was filled under.
  if (!FNumberWidths || FNumberWidths->Metrics != FMetrics.get() || !(FNumberWidths->Settings == text::FormatSettings())) {
    FNumberWidths = std::make_unique<TNumberWidths>();
    FNumberWidths->Metrics = FMetrics.get();
    FNumberWidths->Settings = text::FormatSettings();
  }
  // The kept widths of each style met, checked once in the fit against its font and format.
  std::unordered_map<std::uint32_t, std::unordered_map<std::uint64_t, int>*> styleWidths;
  // The first time a style is met in a fit, its kept widths are checked against the current font
  // and number format code. They are cleared if either changed or if they reached kMaxPerStyle.
  // The stored pointer stays valid, because unordered_map references survive rehashing.
  const auto widthsOf = [&](std::uint32_t style) -> std::unordered_map<std::uint64_t, int>& {
    auto [it, added] = styleWidths.try_emplace(style, nullptr);
    if (added) {
      TNumberWidths::TStyleWidths& kept = FNumberWidths->Styles[style];
      const TFont& font = FFormat.Styles.Format(style).Font;
      // Without a NumberFormatOf callback, the code compared is empty.
      const QString code = FBook->NumberFormatOf ? FBook->NumberFormatOf(style) : QString();
      if (!(kept.Font == font) || kept.Code != code || kept.Widths.size() >= TNumberWidths::kMaxPerStyle) {
        kept.Font = font;
        kept.Code = code;
        kept.Widths.clear();
      }
      it->second = &kept.Widths;
    }
    return *it->second;
  };
  const auto measure = [&](int r, int c, std::uint32_t style) {
    const QString text = s.Text(r, c);
    // Empty text yields -1, so it never widens a column. Any other text is its measured width plus
    // padding.
    return text.isEmpty() ? -1 : FMetrics->TextWidth(FFormat.Styles.Format(style).Font, text) + kPadding;
  };
  for (int c = a.Col1; c <= a.Col2; ++c) {
    if (layout.ColHidden(c)) continue;
    int widest = -1;
    const int rn = std::min(a.Row2, s.ColumnLength(c));
    // Hidden flags are fetched once per row from Row1 and shared by all columns. Rows are appended
    // only past those already fetched, because a later column may reach further down.
    for (int r = a.Row1 + int(hidden.size()); r <= rn; ++r) hidden.push_back(layout.RowHidden(r));
    for (int r = a.Row1; r <= rn; ++r) {
      if (hidden[std::size_t(r - a.Row1)]) continue;
      // A cell type of ctNumber counts as a number with either sign.
      const bool number = std::abs(s.CellType(r, c)) == ctNumber;
      if (numbersOnly && !number) continue;
      const std::uint32_t style = s.Style(r, c);
      int width;
      if (number) {
        // The key is the bit pattern of the double, so equal values share one measurement. Note
        // that 0.0 and -0.0 are kept apart.
        const auto [it, added] = widthsOf(style).try_emplace(std::bit_cast<std::uint64_t>(s.Number(r, c)), -1);
        if (added) it->second = measure(r, c, style);
        width = it->second;
      } else {
        width = measure(r, c, style);
      }
      widest = std::max(widest, width);
    }
    // A column with no measured text keeps its width.
    if (widest < 0) continue;
    // With growOnly set, a column is only ever widened.
    if (!growOnly || widest > layout.ColWidth(c)) layout.SetColWidth(c, widest);
  }
  // Changed fires even when no width moved.
  Changed();
}

TTwipsRect TBook::RangeRect(int row1, int col1, int row2, int col2) const {
  TArea a{row1, col1, row2, col2};
  a.Normalise();
  CheckCell(a.Row2, a.Col2);
  const TSheetLayout& layout = Extras().Layout;
  TTwipsRect rect;
  // Rows and columns at their defaults add up without a walk.
  auto sum = [](const std::map<int, TRowColInfo>& map, int first, int last, int deflt) {
    if (last < first) return 0ll;
    // The sum starts as if every row or column were at the default, then corrects each stored
    // entry: a hidden one counts 0 and a negative size counts the default. For example, columns
    // 1..3 at a default of 1000 with column 2 at 1500 give 3000 + 500 = 3500.
    long long total = (long long)(last - first + 1) * deflt;
    for (auto it = map.lower_bound(first); it != map.end() && it->first <= last; ++it)
      total += (it->second.Hidden ? 0 : (it->second.Size < 0 ? deflt : it->second.Size)) - deflt;
    return total;
  };
  // X is the total width of the columns before Col1, and Y is the height of the rows above Row1.
  rect.X = int(sum(layout.Cols(), 1, a.Col1 - 1, layout.DefaultColWidth()));
  rect.Y = int(std::min<long long>(sum(layout.Rows(), 1, a.Row1 - 1, layout.DefaultRowHeight()), INT_MAX));
  rect.Width = int(std::min<long long>(sum(layout.Cols(), a.Col1, a.Col2, layout.DefaultColWidth()), INT_MAX));
  rect.Height = int(std::min<long long>(sum(layout.Rows(), a.Row1, a.Row2, layout.DefaultRowHeight()), INT_MAX));
  return rect;
}

} // namespace zelvane::sheet
