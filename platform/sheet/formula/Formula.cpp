#include "platform/sheet/formula/Formula.h"

#include <QHash>
#include <cstring>

namespace zelvane::sheet {

namespace {

// Adds sign * (row, col) to the coordinates that move with the cell.
void MoveRelative(TFormula& f, int row, int col) {
  for (TNode& n : f.Nodes) {
    if ((n.Kind != TNodeKind::Ref && n.Kind != TNodeKind::Area) || (n.Flags & kRefDeleted)) continue;
    if (n.Kind == TNodeKind::Ref) n.R.Row2 = n.R.Row, n.R.Col2 = n.R.Col;
    if (RelativeRow1(n)) n.R.Row += row;
    if (RelativeCol1(n)) n.R.Col += col;
    if (RelativeRow2(n)) n.R.Row2 += row;
    if (RelativeCol2(n)) n.R.Col2 += col;
  }
}

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}

} // namespace

void AnchorFormula(TFormula& f, int row, int col) {
  if (f.Flags & kFormulaAnchored) return;
  MoveRelative(f, -row, -col);
  f.Flags |= kFormulaAnchored;
}

void UnanchorFormula(TFormula& f, int row, int col) {
  if (!(f.Flags & kFormulaAnchored)) return;
  MoveRelative(f, row, col);
  f.Flags &= ~kFormulaAnchored;
}

bool SameShape(const TFormula& a, const TFormula& b) {
  if (a.Root != b.Root || (a.Flags & ~kFormulaInterned) != (b.Flags & ~kFormulaInterned) ||
      a.Nodes.size() != b.Nodes.size() || a.Args != b.Args || a.Strings != b.Strings || a.Links.size() != b.Links.size())
    return false;
  // Byte for byte: equal bytes are equal nodes (the reverse may miss, which only shares less).
  if (std::memcmp(a.Nodes.data(), b.Nodes.data(), a.Nodes.size() * sizeof(TNode)) != 0) return false;
  for (std::size_t i = 0; i < a.Links.size(); ++i) {
    const TSheetLink& x = a.Links[i];
    const TSheetLink& y = b.Links[i];
    if (x.Target != y.Target || x.Deleted != y.Deleted || x.Book != y.Book || x.Sheet != y.Sheet) return false;
  }
  return true;
}

std::uint64_t ShapeHash(const TFormula& f) {
  std::uint64_t h = Mix(f.Nodes.size(), f.Root);
  const auto* words = reinterpret_cast<const unsigned char*>(f.Nodes.data());
  const std::size_t bytes = f.Nodes.size() * sizeof(TNode);
  for (std::size_t i = 0; i + 8 <= bytes; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, words + i, 8);
    h = Mix(h, w);
  }
  for (std::uint32_t a : f.Args) h = Mix(h, a);
  for (const QString& s : f.Strings) h = Mix(h, qHash(s));
  for (const TSheetLink& l : f.Links) h = Mix(h, qHash(l.Sheet) ^ qHash(l.Book));
  return h;
}

} // namespace zelvane::sheet
