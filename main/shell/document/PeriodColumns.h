#pragma once
// The period columns of a table that hold no figure: the annual accounts' window hides them and
// shows them again once they hold a figure.
namespace zelvane::sheet {
class TBook;
} // namespace zelvane::sheet

namespace zelvane::app {

// The annual accounts' sheet (the book's current sheet) on screen: of the period columns the display
// mode shows, those without a figure in the rows bodyRow1..lastRow hidden, the others shown; in
// developer mode every one shown. True when a column changed.
bool ShowFilledPeriods(sheet::TBook& book, int displayMode, int bodyRow1, int lastRow, bool developer);

} // namespace zelvane::app
