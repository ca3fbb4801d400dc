#include "platform/sheet/formula/FormulaPattern.h"

#include <algorithm>

namespace zelvane::sheet {

namespace {

int ReadCoordinate(std::string_view key, std::size_t& i, std::string& pattern) {
  if (i < key.size() && key[i] == '$') pattern += '$', ++i;
  bool negative = false;
  if (i < key.size() && key[i] == '-') negative = true, ++i;
  long long v = 0;
  while (i < key.size() && key[i] >= '0' && key[i] <= '9') v = v * 10 + (key[i++] - '0');
  return int(negative ? -v : v);
}

} // namespace

void SplitShapeKey(std::string_view key, std::string& pattern, std::vector<int>& coordinates) {
  pattern.clear();
  coordinates.clear();
  std::size_t i = 0;
  while (i < key.size()) {
    const char c = key[i];
    if (c == '\x01') {
      pattern += c;
      ++i;
      coordinates.push_back(ReadCoordinate(key, i, pattern));
      if (i < key.size() && key[i] == '\x02') pattern += '\x02', ++i;
      coordinates.push_back(ReadCoordinate(key, i, pattern));
    } else if (c == '\x03') {
      // an escaped character: its two bytes may look like markers
      const std::size_t n = std::min<std::size_t>(3, key.size() - i);
      pattern.append(key.data() + i, n);
      i += n;
    } else {
      pattern += c;
      ++i;
    }
  }
}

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
