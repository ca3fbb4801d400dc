#pragma once
// Texts of one sheet often differ only in the cells they name ("SUM(A1:A5)" in row 5,
// "SUM(A1:A6)" in row 6). A pattern is the formula of one such text with the place of each cell
// reference: the formula of another text of the same pattern is the pattern's with the other
// text's coordinates, made without reading the text again.
#include "platform/sheet/formula/Formula.h"

#include <span>
#include <vector>

namespace zelvane::sheet {

class TFormulaPattern {
public:
  // From a text's formula, anchored, and its coordinates (FormulaPatternKey). Usable() is false when the
  // formula's references do not match the coordinates one for one.
  TFormulaPattern(const TFormula& formula, const std::vector<int>& coordinates);
  bool Usable() const { return FUsable; }
  // Whether coordinates of a text of this pattern fit its references (their number).
  bool Fits(std::span<const int> coordinates) const { return coordinates.size() == FCoordinates; }
  // The formula with the given coordinates (of a text of this pattern), into a formula whose room
  // is reused. False when their number does not fit.
  bool Apply(std::span<const int> coordinates, TFormula& out) const;
  // The formula the coordinates are written into (Write).
  const TFormula& Formula() const { return FFormula; }
  // Writes fitting coordinates into a copy of Formula(): Apply without the copy.
  void Write(std::span<const int> coordinates, TFormula& out) const;
  // ShapeHash of the formula Apply makes from fitting coordinates, without making it.
  std::uint64_t Hash(std::span<const int> coordinates) const;
  // Whether every cell the formula names with fitting coordinates lies within the sheet when
  // cell (row, col) holds it, as the cells of a text always do.
  bool Within(std::span<const int> coordinates, int row, int col) const;

private:
  struct TCorners {
    std::int32_t Row, Col, Row2, Col2;
  };
  // The node's coordinates from the first of its text's coordinates.
  TCorners Corners(const TNode& n, const int* coordinates) const;

  TFormula FFormula;
  std::vector<std::uint32_t> FReferences; // cell and area nodes, in text order
  // Per coordinate: a row (else a column), moving with the cell (else fixed).
  static constexpr std::uint8_t kRowCoordinate = 1, kMovingCoordinate = 2;
  std::vector<std::uint8_t> FKinds;
  std::size_t FCoordinates = 0;
  std::uint64_t FFixedHash = 0;           // ShapeHash without the part of FReferences
  bool FUsable = false;
};

} // namespace zelvane::sheet
