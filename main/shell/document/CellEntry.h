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
  bool Carries = false; // left empty, the cell shows the figure carried from elsewhere
  int HistoryDateRow = 0; // the history row coded "17000"
  // Rows of the free-text areas of the valuation book (0 when absent).
  int ComparablesFirst = 0, ComparablesLast = 0, ComparablesExtra = 0; // "4000", "15000", "116000-1000"
  int WaccRow = 0;                                                     // "31000"
  QString NumberFormat; // of the active cell
  QString Label;        // the row's label
  QString Heading;      // the column's title (a year), empty when the sheet has none
};

struct TEntryResult {
  bool Accepted = true;
  QString Message;  // shown when not empty
  QString Question; // asked (yes or no) when not empty: no refuses the entry
};

// What a number typed into an input may be: any amount, a count, days, months or years (never
// below 0; either asked from a thousand billion on), or a percentage (from -100 % to 1,000 %,
// asked above 200 %).
enum class TValueKind { Amount, NonNegative, Percent };

// The kind of an input from its number format and its label (French, English or German).
TValueKind ValueKindOf(const QString& numberFormat, const QString& label);

// The input as a reader sees it: « label » (heading), or the label alone.
QString InputName(const QString& label, const QString& heading);

// Checks a number typed into an input named `name`; `value` is the number as stored (a percentage
// as a fraction). Accepted with no message when it is within its kind's limits.
TEntryResult CheckInputValue(TValueKind kind, double value, const QString& name);

// A VAT rate (a fraction) outside 0 % to 30 % is asked about.
TEntryResult CheckVatRate(double value, const QString& name);

// Checks a text typed into a numeric field named `name` (empty: nothing, accepted): a number of
// its kind, a percentage typed with or without its "%" sign.
TEntryResult CheckTypedInput(TValueKind kind, const QString& text, const QString& name, QChar decimalSeparator);

// The thousands separator a typed number may hold beside `decimalSeparator`: the settings' "." or
// ",", "." under the German interface; none (null) otherwise.
QChar TypingGroupSeparator(QChar decimalSeparator);

// Reads a typed number ("." or the locale's separator, outer blanks, a "%" sign dividing by 100);
// false when the text is not a number.
bool ReadTypedNumber(const QString& text, QChar decimalSeparator, double& value);

// Position (1-based) of the first character that keeps `text` from reading as a number; 0 when it
// reads as one (the locale's separator, or "." where it groups no thousands, as decimal point; the
// thousands of `TypingGroupSeparator`; a sign, an exponent, outer blanks).
int NumberErrorPosition(const QString& text, QChar decimalSeparator);

// Checks and rewrites an entry; `developerMode` accepts anything.
TEntryResult CheckCellEntry(const TEntryCell& cell, QString& text, QChar decimalSeparator, bool developerMode);

// The cell facts of the active cell of `book` for a window of `kind`.
TEntryCell EntryCellOf(sheet::TBook& book, int kind, int historyDateRow);

// The closing dates of the history's year columns (sheet columns 3 to 5 of `row`, the active sheet),
// with `entry` typed into column `col`: a warning naming two years out of order, empty when the
// dates follow each other from N-2 to N (an empty column or a text that is no date is left out).
QString ClosingDatesOrderWarning(const sheet::TBook& book, int row, int col, const QString& entry);

// Backspace, Clear and Delete turn an amount cell (a number, or an unlocked formula giving one) into 0;
// a cell that carries a figure while empty is emptied instead.
bool KeyClearsToZero(const TEntryCell& cell);

} // namespace zelvane::app
