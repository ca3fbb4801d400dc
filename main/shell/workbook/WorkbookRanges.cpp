/*
 * Named ranges are located by selecting them in the book and reading the selection's bounds.
 * Helpers that must leave the view as it was therefore save the sheet and selection first and put
 * them back afterwards. Copies use either the book's own range copy or, for values only, a
 * cell-by-cell write from a buffer. The view position keeps the sheet, the scroll and the active
 * cell, and both save and restore do nothing in developer mode.
 */
#include "main/shell/workbook/WorkbookRanges.h"

#include "main/shell/ShellFlags.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"

#include <vector>

namespace zelvane::app {

namespace {
// Selecting a name can change the book's current sheet, and callers read Sheet() right after this
// call to learn which sheet the range lies on.
sheet::TArea SelectedArea(sheet::TBook& book, const QString& name) {
  book.SetSelection(name);
  return sheet::TArea{book.SelStartRow(), book.SelStartCol(), book.SelEndRow(), book.SelEndCol()};
}
} // namespace

int RangeCellCount(sheet::TBook& book, const QString& name) {
  const int sheetBefore = book.Sheet();
  const QString before = book.Selection();
  const sheet::TArea area = SelectedArea(book, name);
  // The sheet is put back before the selection, so the old selection is set on its own sheet.
  book.SetSheet(sheetBefore);
  book.SetSelection(before);
  return area.Rows() * area.Cols();
}

std::pair<int, int> RowsBetweenNames(sheet::TBook& book, const QString& first, const QString& last) {
  // The second row comes before the first, so the pair spans no row.
  if (!book.NameExists(first) || !book.NameExists(last)) return {0, -1};
  const int sheetBefore = book.Sheet();
  const QString before = book.Selection();
  const int r1 = SelectedArea(book, first).Row1;
  const int r2 = SelectedArea(book, last).Row1;
  book.SetSheet(sheetBefore);
  book.SetSelection(before);
  return {r1, r2};
}

void CopyNamedRange(sheet::TBook& book, const QString& source, const QString& destination) {
  const sheet::TArea from = SelectedArea(book, source);
  const int fromSheet = book.Sheet();
  const sheet::TArea to = SelectedArea(book, destination);
  // The source's sheet is read before the destination is selected, since that selection can change
  // it; the destination gives only the top-left anchor, and the selection stays on the
  // destination.
  book.CopyRange(book.Sheet(), to.Row1, to.Col1, book, fromSheet, from);
}

QString CopyRangeValues(sheet::TBook& book, const QString& source, const QString& destination) {
  const sheet::TArea from = SelectedArea(book, source);
  const int fromSheet = book.Sheet();
  const QString values = book.ClipValues();
  std::vector<sheet::TValue> cells;
  // Every source value is read before any is written, so cells the destination overlaps are copied
  // as they first were.
  cells.reserve(std::size_t(from.Rows()) * std::size_t(from.Cols()));
  for (int r = from.Row1; r <= from.Row2; ++r)
    for (int c = from.Col1; c <= from.Col2; ++c) cells.push_back(book.Value(fromSheet, r, c));
  // Each value as it is: a number through its text keeps 15 digits only, and would never equal
  // its source again.
  const sheet::TArea to = SelectedArea(book, destination);
  const int toSheet = book.Sheet();
  std::size_t i = 0;
  // Only the source's size counts: with a 2×3 source, cells[4] (r=1, c=1) lands at to.Row1+1,
  // to.Col1+1.
  for (int r = 0; r < from.Rows(); ++r)
    for (int c = 0; c < from.Cols(); ++c, ++i) {
      const sheet::TValue& value = cells[i];
      // An empty source cell clears the destination's contents instead of writing an empty value.
      if (value.IsEmpty()) book.ClearRange(toSheet, sheet::TArea{to.Row1 + r, to.Col1 + c, to.Row1 + r, to.Col1 + c}, sheet::clContents);
      else book.SetValue(toSheet, to.Row1 + r, to.Col1 + c, value);
    }
  return values;
}

void CopyDaysRanges(bool restore) {
  if (!shared::Modules().ForecastModule) return;
  const shared::TBookRef book = shared::GetBookByIndex(shared::biDecision);
  if (!book) return;
  for (int i = 1; i <= 6; ++i) {
    const QString saved = QStringLiteral("Jours0%1").arg(i), live = QStringLiteral("Jours%1").arg(i);
    if (restore) CopyNamedRange(*book, live, saved);
    else CopyNamedRange(*book, saved, live);
  }
}

void GoToFirstDataCell(sheet::TBook& book) {
  const int row = book.FixedRows() + 1, col = book.FixedCols() + 1;
  book.SetActiveCell(row, col);
  book.SetTopRow(row);
  book.SetLeftCol(col);
}

void SaveViewPosition(const sheet::TBook& book, TViewPosition& position) {
  if (ShellFlags().DeveloperMode) return;
  position = TViewPosition{book.Sheet(), book.TopRow(), book.LeftCol(), book.Row(), book.Col()};
}

void RestoreViewPosition(sheet::TBook& book, const TViewPosition& position) {
  if (ShellFlags().DeveloperMode) return;
  // The active cell and scroll are first reset on the current sheet, then the stored sheet and
  // scroll are applied.
  GoToFirstDataCell(book);
  book.SetSheet(position.Sheet);
  book.SetTopRow(position.TopRow);
  book.SetLeftCol(position.LeftCol);
  // With rows 5 and 6 hidden, a stored row 5 becomes row 7; the search stops at MaxRow even if
  // that row is hidden.
  int row = position.Row, col = position.Col;
  while (row < book.MaxRow() && book.RowHidden(row)) ++row;
  while (col < book.MaxCol() && book.ColHidden(col)) ++col;
  book.SetActiveCell(row, col);
}

} // namespace zelvane::app
