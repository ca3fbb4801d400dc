#pragma once
// The rules of a financial model for what is typed into a cell of a document window: an empty
// amount becomes 0, a decimal point becomes the locale's separator, a percent keeps its sign, and
// text is refused where a number is expected, naming the offending character.
#include <QString>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::app {

// The active cell and where it lies.
struct TEntryCell {
  int Kind = 0;      // document-window kind
  QString SheetName; // the view's sheet
  int Row = 0, Col = 0;
  int Type = 0;      // 1 number, -1 a formula giving a number
  bool Locked = false;
  int HistoryDateRow = 0; // the history row coded "17000"
  // Rows of the free-text areas of the valuation book (0 when absent).
  int ComparablesFirst = 0, ComparablesLast = 0, ComparablesExtra = 0; // "4000", "15000", "116000-1000"
  int WaccRow = 0;                                                     // "31000"
};

struct TEntryResult {
  bool Accepted = true;
  QString Message; // shown when not empty
};

// Position (1-based) of the first character that keeps `text` from reading as a number; 0 when it
// reads as one ("." or the locale's separator as decimal point, a sign, an exponent, outer blanks).
int NumberErrorPosition(const QString& text, QChar decimalSeparator);

// Checks and rewrites an entry; `developerMode` accepts anything.
TEntryResult CheckCellEntry(const TEntryCell& cell, QString& text, QChar decimalSeparator, bool developerMode);

// The cell facts of the active cell of `book` for a window of `kind`.
TEntryCell EntryCellOf(sheet::TBook& book, int kind, int historyDateRow);

// The closing dates of the history's year columns (sheet columns 3 to 5 of `row`, the active sheet),
// with `entry` typed into column `col`: a warning naming two years out of order, empty when the
// dates follow each other from N-2 to N (an empty column or a text that is no date is left out).
QString ClosingDatesOrderWarning(const sheet::TBook& book, int row, int col, const QString& entry);

// Backspace, Clear and Delete turn an amount cell (a number, or an unlocked formula giving one) into 0.
bool KeyClearsToZero(const TEntryCell& cell);

} // namespace zelvane::app
