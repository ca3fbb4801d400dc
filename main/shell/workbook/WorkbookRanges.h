#pragma once
// Range operations of the workbook layer: cell counts and copies of named ranges, and the view
// position a document window keeps for its book.
#include <QString>

#include <utility>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::app {

// Rows × columns of the range `name` designates; the book's selection is left as it was.
int RangeCellCount(sheet::TBook& book, const QString& name);
// The first rows of the ranges `first` and `last`, the selection left as it was; {0, -1} (no row)
// when the book lacks either name.
std::pair<int, int> RowsBetweenNames(sheet::TBook& book, const QString& first, const QString& last);
// Copies the source range (formulas, values and formats) onto the destination range.
void CopyNamedRange(sheet::TBook& book, const QString& source, const QString& destination);
// Copies the values only, each exactly as it is, and returns them as the selection's value text.
QString CopyRangeValues(sheet::TBook& book, const QString& source, const QString& destination);
// With the forecast module: "Jours0i" onto "Joursi" for i = 1..6 in the decision book, or the
// other way round when `restore` is set.
void CopyDaysRanges(bool restore);

// The active cell on the first cell after the title rows and columns, scrolled to the top.
void GoToFirstDataCell(sheet::TBook& book);

struct TViewPosition {
  int Sheet = 1, TopRow = 1, LeftCol = 1, Row = 1, Col = 1;
};
// Nothing in developer mode (the position stays as it was).
void SaveViewPosition(const sheet::TBook& book, TViewPosition& position);
// Nothing in developer mode. A stored cell that is now hidden moves down, then right, to a shown one.
void RestoreViewPosition(sheet::TBook& book, const TViewPosition& position);

} // namespace zelvane::app
