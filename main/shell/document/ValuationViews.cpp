/*
 * Holds the view entries the valuation tools fill and turns them into view records. That list is
 * static and changes only at RebuildValuationViewList, so ValuationViewOf does not see later table
 * changes. The window's main view gets its limits from ValuationSheetEntry and its title block
 * from FilledTitleRows. The "APNNE" sheet is brought back to its recorded view through
 * ApplyChildView.
 */
#include "main/shell/document/ValuationViews.h"

#include "main/shell/document/MDIChildForm.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/document/TitleBlock.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "shared/Books.h"

#include <algorithm>

namespace zelvane::app {

namespace {
std::vector<TInfoRec>& List() {
  static std::vector<TInfoRec> list;
  return list;
}
} // namespace

std::vector<TValuationViewEntry>& ValuationViewTable() {
  static std::vector<TValuationViewEntry> table;
  return table;
}

TInfoRec ValuationViewRecord(const TValuationViewEntry& entry) {
  // An index outside 1..26 gives an end that names no cell: applying it says so.
  const QChar letter = entry.EndCol >= 1 && entry.EndCol <= 26 ? QChar(char16_t(u'a' + entry.EndCol - 1)) : QChar(u'?');
  // For example, EndCol 11 gives 'a' + 10 = 'k', and with EndRow 45 the end is "k45".
  return TInfoRec{entry.Sheet, letter + QString::number(entry.EndRow), entry.FixedCols, entry.FixedRows};
}

const std::vector<TInfoRec>& ValuationViewList() { return List(); }

void RebuildValuationViewList() {
  List().clear();
  for (const TValuationViewEntry& entry : ValuationViewTable()) List().push_back(ValuationViewRecord(entry));
}

std::optional<TInfoRec> ValuationViewOf(int sheet) {
  const std::vector<TInfoRec>& list = List();
  if (list.empty()) return std::nullopt;
  // The search runs backwards so that the last record of the sheet wins. A sheet with no record
  // falls back to the list's first record.
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (it->Sheet == sheet) return *it;
  return list.front();
}

TValuationViewEntry ValuationSheetEntry(sheet::TBook& book, int sheet) {
  const std::vector<TValuationViewEntry>& table = ValuationViewTable();
  for (auto it = table.rbegin(); it != table.rend(); ++it)
    if (it->Sheet == sheet) return *it;
  const int shown = book.Sheet();
  book.SetSheet(sheet);
  int lastRow = 1, lastCol = 1;
  // Only visible rows and columns with shown text count. For example, text at row 40, column 11
  // gives an entry ending at 41 and 12. An empty sheet keeps 1 and 1 and ends at 2 and 2. The
  // frozen counts come from the table's first entry, or 0 with an empty table.
  for (int r = 1; r <= book.LastRow(); ++r) {
    if (book.RowHidden(r)) continue;
    for (int c = 1; c <= book.LastCol(); ++c)
      if (!book.ColHidden(c) && !book.Text(r, c).isEmpty()) lastRow = r, lastCol = std::max(lastCol, c);
  }
  book.SetSheet(shown);
  const TValuationViewEntry first = table.empty() ? TValuationViewEntry{} : table.front();
  return TValuationViewEntry{std::int16_t(sheet), first.FixedRows, first.FixedCols, lastRow + 1, lastCol + 1};
}

void FitValuationSheetLimits(TMDIChildForm& window) {
  sheet::view::TBookView* view = window.F1Book();
  sheet::TBook* book = window.Book();
  if (ShellFlags().DeveloperMode || window.Kind() != shared::ckValuation || !view || !book) return;
  const TValuationViewEntry entry = ValuationSheetEntry(*book, view->Sheet());
  // The entry's ends lie one past the last used cell, so the maximum is one less, never below 1.
  // The book's maximum row follows the view's.
  view->SetMaxRow(std::max(entry.EndRow - 1, 1));
  view->SetMaxCol(std::max(entry.EndCol - 1, 1));
  book->SetMaxRow(view->MaxRow());
  FitValuationTitleRows(*view, *book, true);
}

void FitValuationTitleRows(sheet::view::TBookView& view, sheet::TBook& book, bool toContent) {
  if (MainWindow() && !MainWindow()->SheetHeadersShown()) return; // no frozen block: the rows scroll as they come
  // Only the view changes: the book's rows stay as the print and the tool read them.
  const TTitleRows rows = FilledTitleRows(book, view.Sheet(), view.FixedRow(), view.FixedRows(), view.MaxRow(), view.MaxCol());
  if (rows.FixedRow != view.FixedRow()) view.SetFixedRow(rows.FixedRow);
  if (rows.FixedRows != view.FixedRows()) view.SetFixedRows(rows.FixedRows);
  view.SetMinRow(rows.MinRow);
  // A cell above the content is moved to its first row. Without toContent, a cell inside the title
  // block stays where it is.
  const bool inBlock = rows.FixedRows > 0 && view.Row() >= rows.FixedRow && view.Row() < rows.FixedRow + rows.FixedRows;
  if (view.Row() < rows.MinRow && (toContent || !inBlock)) view.SetActiveCell(rows.MinRow, view.Col());
  view.SetTopRow(view.TopRow());
}

void FollowValuationSheet(TMDIChildForm& window) {
  sheet::view::TBookView* view = window.F1Book();
  const sheet::TBook* book = window.Book();
  if (ShellFlags().DeveloperMode || window.Kind() != shared::ckValuation || !view || !book) return;
  // Only the sheet named "APNNE" with column headings shown follows its record.
  if (book->SheetName(view->Sheet()) != QLatin1String("APNNE") || !view->ShowColHeading()) return;
  if (const std::optional<TInfoRec> record = ValuationViewOf(view->Sheet())) ApplyChildView(window, *record);
}

} // namespace zelvane::app
