#pragma once
// The history's change columns (6: N-1 / N-2, 7: N / N-1): an amount changes in per cent, as the
// sheet gives it; a ratio by the difference of its two figures as shown, in its own unit named,
// as the spreadsheet export writes them.
#include <QString>

#include <optional>

namespace zelvane::sheet {
class TBook;
} // namespace zelvane::sheet

namespace zelvane::print {

enum class TChangeUnit {
  Points, // a rate: "+1,9 pt"
  Days,   // a number of days: "+3 j"
  Years,  // a repayment period: "+0,20 an"
  Plain,  // a ratio without unit: "+0,05"
};

struct TRatioChange {
  TChangeUnit Unit = TChangeUnit::Plain;
  double Value = 0; // the difference of the figures shown, in the unit (points for a rate)
  int Decimals = 0;
};

// The change of a ratio row in a change column of the sheet "Historique"; none for an amount's
// change, an empty cell, a year without its figure, another column or another sheet.
std::optional<TRatioChange> RatioChangeOf(const sheet::TBook& book, int sheet, int row, int col);

// A spreadsheet number format that shows the change so, its value staying a number.
QString RatioChangeFormat(const TRatioChange& change);

// The heading of a change column: its years ("Var. N / N-1"), empty for another column, and what
// its figures are ("(% ou écart)").
QString ChangeColumnYears(int col);
QString ChangeColumnUnits();

} // namespace zelvane::print
