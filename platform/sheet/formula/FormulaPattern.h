#pragma once
// Texts of one sheet often differ only in the cells they name ("SUM(A1:A5)" in row 5,
// "SUM(A1:A6)" in row 6). A pattern is the formula of one such text with the place of each cell
// reference: the formula of another text of the same pattern is the pattern's with the other
// text's coordinates, made without reading the text again.
#include "platform/sheet/formula/Formula.h"

#include <string>
#include <string_view>
#include <vector>

namespace zelvane::sheet {

// A key of FormulaShapeKey without its coordinates (the "$" kept), and the coordinates in text
// order: column then row of each cell, as an anchored formula holds them.
void SplitShapeKey(std::string_view key, std::string& pattern, std::vector<int>& coordinates);

class TFormulaPattern {
public:
  // From a text's formula, anchored, and the coordinates of its key. Usable() is false when the
  // formula's references do not match the coordinates one for one.
  TFormulaPattern(const TFormula& formula, const std::vector<int>& coordinates);
  bool Usable() const { return FUsable; }
  // The formula with the given coordinates (of a key of this pattern), into a formula whose room
  // is reused. False when their number does not fit.
  bool Apply(const std::vector<int>& coordinates, TFormula& out) const;

private:
  TFormula FFormula;
  std::vector<std::uint32_t> FReferences; // cell and area nodes, in text order
  std::size_t FCoordinates = 0;
  bool FUsable = false;
};

} // namespace zelvane::sheet
