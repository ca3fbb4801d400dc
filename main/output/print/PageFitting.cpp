/*
 * Measures a print block of one sheet through a range renderer built for the same book and sheet;
 * the renderer's layout tells which rows and columns are hidden. SmallestFont and Trimmed scan the
 * block's visible cells. LabelColumn, TextWidth and StoppedTextWidth find the row labels and the
 * width their texts need; the last two share WidestText, which measures through the cached
 * TextAdvance.
 */
#include "main/output/print/PageFitting.h"

#include "platform/sheet/api/Book.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace zelvane::print {

using sheet::TArea;
using sheet::view::TPrintBlock;

double TextAdvance(const QFont& font, const QString& text) {
  return KeptMeasure<double>(font, text, [&] { return QFontMetricsF(font).horizontalAdvance(text); });
}

TPrintBlock PageBlock(const TArea& area, int titleRow1, int titleRow2, int titleCol1, int titleCol2) {
  TPrintBlock block{area, titleRow1, titleRow2, titleCol1, titleCol2};
  // A title range that reaches the area's first row is dropped by setting its last row or column
  // to −1. With title rows 1 to 3 and an area starting at row 2, no rows repeat.
  if (block.HasTitleRows() && area.Row1 <= titleRow2) block.TitleRow2 = -1;
  if (block.HasTitleCols() && area.Col1 <= titleCol2) block.TitleCol2 = -1;
  return block;
}

TPageFitter::TPageFitter(const sheet::TBook& book, int sheet)
    : FBook(book), FSheet(sheet), FRenderer(book, sheet) {}

double TPageFitter::SmallestFont(const TPrintBlock& block) const {
  const sheet::TSheet& sheet = FBook.SheetObject(FSheet);
  const sheet::TSheetLayout& layout = FRenderer.Layout();
  const auto& styles = FBook.Format().Styles;
  int smallest = 0;
  auto scan = [&](int r1, int c1, int r2, int c2) {
    for (int c = c1; c <= c2; ++c) {
      if (layout.ColHidden(c)) continue;
      for (int r = r1; r <= r2; ++r) {
        const sheet::TCellSlot* slot = sheet.Slot(r, c);
        if (!slot || slot->Kind == sheet::TValueKind::Empty || layout.RowHidden(r)) continue;
        if (slot->Kind == sheet::TValueKind::Text && sheet.Value(r, c).AsText().trimmed().isEmpty()) continue;
        // Sizes are in twips, and sizes of zero are skipped.
        const int size = styles.Format(slot->Style).Font.SizeTwips;
        if (size > 0 && (smallest == 0 || size < smallest)) smallest = size;
      }
    }
  };
  const TArea& a = block.Range;
  scan(a.Row1, a.Col1, a.Row2, a.Col2);
  if (block.HasTitleRows()) scan(block.TitleRow1, a.Col1, block.TitleRow2, a.Col2);
  if (block.HasTitleCols()) scan(a.Row1, block.TitleCol1, a.Row2, block.TitleCol2);
  // Twips are twentieths of a point, so 160 twips give 8 points. The result is 0 when no cell
  // qualifies.
  return smallest / 20.0;
}

TArea TPageFitter::Trimmed(const TArea& area) const {
  const sheet::TSheet& sheet = FBook.SheetObject(FSheet);
  const sheet::TSheetLayout& layout = FRenderer.Layout();
  auto shows = [&](int c) {
    if (layout.ColHidden(c)) return false;
    for (int r = area.Row1; r <= area.Row2; ++r) {
      if (layout.RowHidden(r)) continue;
      const sheet::TValue v = sheet.Value(r, c);
      if (v.IsNumber() || v.IsError() || v.IsBoolean() || (v.IsText() && !v.AsText().trimmed().isEmpty())) return true;
    }
    return false;
  };
  TArea a = area;
  while (a.Col2 > a.Col1 && !shows(a.Col2)) --a.Col2;
  return a;
}

int TPageFitter::LabelColumn(const TArea& area) const {
  const sheet::TSheet& sheet = FBook.SheetObject(FSheet);
  const sheet::TSheetLayout& layout = FRenderer.Layout();
  // Col2 is never taken as the label column. With no text before it, Col1 is returned.
  for (int c = area.Col1; c < area.Col2; ++c) {
    if (layout.ColHidden(c)) continue;
    for (int r = area.Row1; r <= area.Row2; ++r)
      if (!layout.RowHidden(r) && sheet.Value(r, c).IsText() && !sheet.Value(r, c).AsText().trimmed().isEmpty()) return c;
  }
  return area.Col1;
}

int TPageFitter::TextWidth(const TArea& area, int column) const {
  return WidestText(area, column, [](int) { return true; });
}

int TPageFitter::StoppedTextWidth(const TArea& area, int column) const {
  const sheet::TSheet& sheet = FBook.SheetObject(FSheet);
  return WidestText(area, column, [&](int r) { return sheet.Value(r, column).IsText() && Stopped(area, r, column); });
}

bool TPageFitter::Stopped(const TArea& area, int row, int column) const {
  const sheet::TSheet& sheet = FBook.SheetObject(FSheet);
  const sheet::TSheetLayout& layout = FRenderer.Layout();
  for (int c = column + 1; c <= area.Col2; ++c) {
    if (layout.ColHidden(c)) continue;
    const sheet::TCellSlot* slot = sheet.Slot(row, c);
    // Only the first visible column to the right decides. It stops the text when its slot exists
    // and is not an empty slot without a formula. With no visible column after it, nothing stops
    // the text.
    return slot && !(slot->Kind == sheet::TValueKind::Empty && slot->Formula < 0);
  }
  return false;
}

int TPageFitter::WidestText(const TArea& area, int column, const std::function<bool(int)>& counted) const {
  const sheet::TSheet& sheet = FBook.SheetObject(FSheet);
  const sheet::TSheetLayout& layout = FRenderer.Layout();
  const auto& styles = FBook.Format().Styles;
  constexpr double kPixelsPerTwip = 0.1;
  double widest = 0;
  for (int r = area.Row1; r <= area.Row2; ++r) {
    if (layout.RowHidden(r)) continue;
    const sheet::TCellSlot* slot = sheet.Slot(r, column);
    if (!slot || slot->Kind == sheet::TValueKind::Empty || !counted(r)) continue;
    const QString text = FBook.Text(FSheet, r, column).trimmed();
    if (text.isEmpty()) continue;
    // The font is built at 0.1 pixel per twip and the advance is divided back, so the width comes
    // out in twips. For example, 95.25 pixels is 952.5 twips, which rounds up to 953, plus 180 for
    // margins gives 1133.
    widest = std::max(widest, TextAdvance(FRenderer.FontOf(styles.Format(slot->Style).Font, kPixelsPerTwip), text) / kPixelsPerTwip);
  }
  // Room for the cell's inner margins.
  return widest > 0 ? int(std::ceil(widest)) + 180 : 0;
}

} // namespace zelvane::print
