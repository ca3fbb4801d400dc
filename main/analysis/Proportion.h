#pragma once
// The proportional adjustment of the history columns: one ratio per history column in the row of
// HistProportion (sheet columns 3..5), each the reference value of the target column over the
// column's own, read on the sheet "Hist.zelvane" in the row of HistProportionCA (operating
// revenue) or HistProportionActif (balance-sheet total), columns d, f, h.
#include <QString>

#include <array>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::analysis {

struct TProportion {
  std::array<bool, 3> Columns{true, true, true}; // the history columns rescaled
  bool Balance = false;  // the balance-sheet total rather than the operating revenue
  int Target = 0;        // 0..2: the history column whose magnitude the others take
  bool Active = true;
  bool Percent = true;
};

// The reference value of history column k (0..2) in the chosen measure; 0 when it cannot be read.
double ProportionReference(const sheet::TBook& history, bool balance, int k);
// The ratio formula of history column k for a target (its divisor guarded: 1 when it is 0).
QString ProportionFormula(int target, int k, int referenceRow);
// Writes the dossier parameters, the ratio row and the percent mode; the caller recalculates.
void ApplyProportion(sheet::TBook& history, const TProportion& p);

} // namespace zelvane::analysis
