#pragma once
// Texts of one sheet often differ only in the cells they name ("SUM(A1:A5)" in row 5,
// "SUM(A1:A6)" in row 6). A pattern is the formula of one such text with the place of each cell
// reference: the formula of another text of the same pattern is the pattern's with the other
// text's coordinates, made without reading the text again.
#include "platform/sheet/formula/Formula.h"

#include <vector>

namespace zelvane::sheet {

class TFormulaPattern {
public:
  // From a text's formula, anchored, and its coordinates (FormulaPatternKey). Usable() is false when the
  // formula's references do not match the coordinates one for one.
  TFormulaPattern(const TFormula& formula, const std::vector<int>& coordinates);
  bool Usable() const { return FUsable; }
  // The formula with the given coordinates (of a text of this pattern), into a formula whose room
  // is reused. False when their number does not fit.
  bool Apply(const std::vector<int>& coordinates, TFormula& out) const;

private:
  TFormula FFormula;
  std::vector<std::uint32_t> FReferences; // cell and area nodes, in text order
  std::size_t FCoordinates = 0;
  bool FUsable = false;
};

} // namespace zelvane::sheet
