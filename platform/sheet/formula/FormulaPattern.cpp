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
  }
  // Sound only when the text's own coordinates give back its formula exactly.
  thread_local TFormula check;
  FUsable = Apply(coordinates, check) && SameShape(check, formula);
}

bool TFormulaPattern::Apply(const std::vector<int>& coordinates, TFormula& out) const {
  if (coordinates.size() != FCoordinates) return false;
  out = FFormula;
  std::size_t k = 0;
  for (std::uint32_t i : FReferences) {
    TNode& n = out.Nodes[i];
    if (n.Kind == TNodeKind::Ref) {
      n.R.Col = n.R.Col2 = coordinates[k];
      n.R.Row = n.R.Row2 = coordinates[k + 1];
      k += 2;
    } else {
      // The corners as the reader orders them (both corners move alike: "$" is the same on both).
      n.R.Col = std::min(coordinates[k], coordinates[k + 2]);
      n.R.Col2 = std::max(coordinates[k], coordinates[k + 2]);
      n.R.Row = std::min(coordinates[k + 1], coordinates[k + 3]);
      n.R.Row2 = std::max(coordinates[k + 1], coordinates[k + 3]);
      k += 4;
    }
  }
  return true;
}

} // namespace zelvane::sheet
