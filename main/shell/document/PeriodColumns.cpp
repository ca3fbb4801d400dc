#include "main/shell/document/PeriodColumns.h"

#include "platform/sheet/api/Book.h"
#include "shared/BookLookups.h"

#include <algorithm>
#include <set>

namespace zelvane::app {

namespace {

// The annual accounts' periods: amounts in the even columns 4 to 14, each with its share right of it.
constexpr int kFirstPeriodCol = 4, kLastPeriodCol = 15, kLastHistoryCol = 9;

// What a cell shows: a figure other than zero, a zero, a text, or nothing (an empty input showing a
// carried figure shows a figure).
enum TShown { shNothing, shZero, shFigure, shText };
TShown Shown(const sheet::TBook& book, int row, int col) {
  const sheet::TValue v = book.Value(row, col);
  if (v.IsNumber()) return v.AsNumber() == 0 ? shZero : shFigure;
  if (v.IsText()) return v.AsText().trimmed().isEmpty() ? shNothing : shText;
  if (v.IsEmpty()) // an input left empty may show the figure it carries
    return book.CarriedText(book.Sheet(), row, col).trimmed().isEmpty() ? shNothing : shFigure;
  return shText;
}

// Among `columns`, the periods without a figure in `rows`: a column headed above `bodyRow1` or
// holding zeros, and the empty column right of one left out. None when no column shows a figure.
std::set<int> EmptyPeriodColumns(const sheet::TBook& book, int bodyRow1, const std::set<int>& columns, const std::set<int>& rows) {
  bool anyFigure = false;
  std::set<int> empty;
  for (int c : columns) {
    bool figure = false, zero = false;
    for (int r : rows) {
      const TShown s = Shown(book, r, c);
      figure = figure || s == shFigure || s == shText;
      zero = zero || s == shZero;
    }
    anyFigure = anyFigure || figure;
    if (figure) continue;
    // A column of the periods has its heading above the body, or zeros in it; an empty spacer
    // column keeps its place, but the one right of a period left out goes with it.
    bool headed = false;
    for (int r = 1; r < bodyRow1 && !headed; ++r) headed = !book.RowHidden(r) && Shown(book, r, c) != shNothing;
    if (headed || zero || empty.count(c - 1)) empty.insert(c);
  }
  if (!anyFigure) empty.clear();
  return empty;
}

} // namespace

bool ShowFilledPeriods(sheet::TBook& book, int displayMode, int bodyRow1, int lastRow, bool developer) {
  std::set<int> columns, rows;
  for (int c = kFirstPeriodCol; c <= kLastPeriodCol; ++c)
    if (!(displayMode == 1 && c <= kLastHistoryCol) && !(displayMode == 2 && c > kLastHistoryCol)) columns.insert(c);
  for (int r = std::max(bodyRow1, 1); r <= lastRow; ++r)
    if (!book.RowHidden(r)) rows.insert(r);
  const std::set<int> empty =
      developer ? std::set<int>() : EmptyPeriodColumns(book, bodyRow1, columns, rows);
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
