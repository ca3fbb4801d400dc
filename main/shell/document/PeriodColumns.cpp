#include "main/shell/document/PeriodColumns.h"

#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/CellAddress.h"
#include "shared/BookLookups.h"

#include <algorithm>

namespace zelvane::app {

namespace {

// The annual accounts' periods: amounts in the even columns 4 to 14, each with its share right of it.
constexpr int kFirstPeriodCol = 4, kLastPeriodCol = 15, kLastHistoryCol = 9;

} // namespace

TShown Shown(const sheet::TBook& book, int row, int col) {
  const sheet::TValue v = book.Value(row, col);
  if (v.IsNumber()) return v.AsNumber() == 0 ? shZero : shFigure;
  if (v.IsText()) return v.AsText().trimmed().isEmpty() ? shNothing : shText;
  if (v.IsEmpty()) // an input left empty may show the figure it carries
    return book.CarriedText(book.Sheet(), row, col).trimmed().isEmpty() ? shNothing : shFigure;
  return shText;
}

void ColumnShows(const sheet::TBook& book, int col, const std::set<int>& rows, const std::set<int>& rowsOut, bool& figure,
                 bool& zero) {
  for (int r : rows) {
    if (rowsOut.count(r)) continue;
    const TShown s = Shown(book, r, col);
    figure = figure || s == shFigure || s == shText;
    zero = zero || s == shZero;
  }
}

std::set<int> EmptyPeriodColumns(const sheet::TBook& book, const std::vector<sheet::TArea>& areas, int bodyRow1,
                                 const std::set<int>& columns, const std::set<int>& rows, const std::set<int>& rowsOut) {
  bool anyFigure = false;
  std::set<int> empty;
  for (int c : columns) {
    bool figure = false, zero = false;
    ColumnShows(book, c, rows, rowsOut, figure, zero);
    anyFigure = anyFigure || figure;
    if (figure) continue;
    // A column of the periods has its heading above the body, or zeros in it; an empty spacer
    // column keeps its place, but the one right of a period left out goes with it.
    bool headed = false;
    for (const sheet::TArea& a : areas)
      for (int r = a.Row1; r < bodyRow1 && r <= a.Row2 && !headed; ++r)
        headed = !book.RowHidden(r) && Shown(book, r, c) != shNothing;
    for (int r = 1; r < bodyRow1 && !headed; ++r) headed = !book.RowHidden(r) && Shown(book, r, c) != shNothing;
    if (headed || zero || empty.count(c - 1)) empty.insert(c);
  }
  if (!anyFigure) empty.clear();
  return empty;
}

bool ShowFilledPeriods(sheet::TBook& book, int displayMode, int bodyRow1, int lastRow, bool developer) {
  std::set<int> columns, rows;
  for (int c = kFirstPeriodCol; c <= kLastPeriodCol; ++c)
    if (!(displayMode == 1 && c <= kLastHistoryCol) && !(displayMode == 2 && c > kLastHistoryCol)) columns.insert(c);
  for (int r = std::max(bodyRow1, 1); r <= lastRow; ++r)
    if (!book.RowHidden(r)) rows.insert(r);
  const std::set<int> empty =
      developer ? std::set<int>() : EmptyPeriodColumns(book, {sheet::TArea{1, 1, std::max(lastRow, 1), kLastPeriodCol}}, bodyRow1, columns, rows);
  bool changed = false;
  const shared::TProtectionGuard unprotected(book);
  for (int c : columns)
    if (const bool hide = empty.count(c) > 0; book.ColHidden(c) != hide) {
      book.SetColHidden(c, c, hide);
      changed = true;
    }
  return changed;
}

} // namespace zelvane::app
