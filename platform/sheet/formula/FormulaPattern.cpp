#include "platform/sheet/formula/FormulaPattern.h"

#include <algorithm>

namespace zelvane::sheet {

TFormulaPattern::TFormulaPattern(const TFormula& formula, const std::vector<int>& coordinates) : FFormula(formula) {
  for (std::uint32_t i = 0; i < formula.Nodes.size(); ++i) {
    const TNode& n = formula.Nodes[i];
    if ((n.Kind != TNodeKind::Ref && n.Kind != TNodeKind::Area) || (n.Flags & (kWholeCols | kWholeRows | kRefDeleted)))
      continue;
    // Corners that differ in "$" may turn around from one cell to the next.
    const bool colsAlike = !(n.Flags & kAbsCol) == !(n.Flags & kAbsCol2);
    const bool rowsAlike = !(n.Flags & kAbsRow) == !(n.Flags & kAbsRow2);
    if (n.Kind == TNodeKind::Area && !(colsAlike && rowsAlike)) return;
    FReferences.push_back(i);
    FCoordinates += n.Kind == TNodeKind::Ref ? 2 : 4;
    // (column then row of each corner, as the text gives them)
    const bool anchored = formula.Flags & kFormulaAnchored;
    FKinds.push_back(anchored && RelativeCol1(n) ? kMovingCoordinate : 0);
    FKinds.push_back(kRowCoordinate | (anchored && RelativeRow1(n) ? kMovingCoordinate : 0));
    if (n.Kind == TNodeKind::Area) {
      FKinds.push_back(anchored && RelativeCol2(n) ? kMovingCoordinate : 0);
      FKinds.push_back(kRowCoordinate | (anchored && RelativeRow2(n) ? kMovingCoordinate : 0));
    }
  }
  FFixedHash = ShapeHash(formula);
  for (std::uint32_t i : FReferences) {
    const TNode& n = formula.Nodes[i];
    FFixedHash -= ReferenceHash(i, n.R.Row, n.R.Col, n.R.Row2, n.R.Col2);
  }
  // Sound only when the text's own coordinates give back its formula exactly.
  thread_local TFormula check;
  FUsable = Apply(coordinates, check) && SameShape(check, formula);
}

TFormulaPattern::TCorners TFormulaPattern::Corners(const TNode& n, const int* c) const {
  if (n.Kind == TNodeKind::Ref) return {c[1], c[0], c[1], c[0]};
  // The corners as the reader orders them (both corners move alike: "$" is the same on both).
  return {std::min(c[1], c[3]), std::min(c[0], c[2]), std::max(c[1], c[3]), std::max(c[0], c[2])};
}

bool TFormulaPattern::Apply(std::span<const int> coordinates, TFormula& out) const {
  if (!Fits(coordinates)) return false;
  out = FFormula;
  Write(coordinates, out);
  return true;
}

void TFormulaPattern::Write(std::span<const int> coordinates, TFormula& out) const {
  const int* c = coordinates.data();
  for (std::uint32_t i : FReferences) {
    TNode& n = out.Nodes[i];
    const TCorners r = Corners(n, c);
    n.R.Row = r.Row, n.R.Col = r.Col, n.R.Row2 = r.Row2, n.R.Col2 = r.Col2;
    c += n.Kind == TNodeKind::Ref ? 2 : 4;
  }
}

std::uint64_t TFormulaPattern::Hash(std::span<const int> coordinates) const {
  std::uint64_t h = FFixedHash;
  const int* c = coordinates.data();
  for (std::uint32_t i : FReferences) {
    const TNode& n = FFormula.Nodes[i];
    const TCorners r = Corners(n, c);
    h += ReferenceHash(i, r.Row, r.Col, r.Row2, r.Col2);
    c += n.Kind == TNodeKind::Ref ? 2 : 4;
  }
  return h;
}

bool TFormulaPattern::Within(std::span<const int> coordinates, int row, int col) const {
  for (std::size_t k = 0; k < FKinds.size(); ++k) {
    const bool isRow = FKinds[k] & kRowCoordinate;
    const int at = coordinates[k] + (FKinds[k] & kMovingCoordinate ? (isRow ? row : col) : 0);
    if (at < 1 || at > (isRow ? kMaxRows : kMaxCols)) return false;
  }
  return true;
}

} // namespace zelvane::sheet
