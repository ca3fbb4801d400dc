#pragma once
// The period columns of a table that hold no figure: the annual accounts' window hides them and
// shows them again once they hold a figure.
#include <set>
#include <vector>

namespace zelvane::sheet {
class TBook;
struct TArea;
} // namespace zelvane::sheet

namespace zelvane::app {

// What a cell shows: a figure other than zero, a zero, a text, or nothing (an empty input showing a
// carried figure shows a figure).
enum TShown { shNothing, shZero, shFigure, shText };
TShown Shown(const sheet::TBook& book, int row, int col);
// Whether the column shows a figure (or a text) and a zero in `rows`, those of `rowsOut` aside.
void ColumnShows(const sheet::TBook& book, int col, const std::set<int>& rows, const std::set<int>& rowsOut, bool& figure,
                 bool& zero);

// Among `columns` (those right of a table's labels), the periods without a figure in `rows`: a
// column headed above `bodyRow1` (in the areas or the rows above them) or holding zeros, and the
// empty column right of one left out. None when no column shows a figure.
std::set<int> EmptyPeriodColumns(const sheet::TBook& book, const std::vector<sheet::TArea>& areas, int bodyRow1,
                                 const std::set<int>& columns, const std::set<int>& rows, const std::set<int>& rowsOut = {});

// The annual accounts' sheet (the book's current sheet) on screen: of the period columns the display
// mode shows, those without a figure in the rows bodyRow1..lastRow hidden, the others shown; in
// developer mode every one shown. True when a column changed.
bool ShowFilledPeriods(sheet::TBook& book, int displayMode, int bodyRow1, int lastRow, bool developer);

} // namespace zelvane::app
