/*
 * Builds a tree of nodes from the outline codes of a block of rows on the book's current sheet,
 * starting at a given row. It then turns each node's expanded and marked flags into hidden or
 * shown rows. Build fills the list; ShowLevels, SetAllExpanded and edits through Nodes change the
 * flags; RowStates and Apply write them to the book. Parents are indices into the same list, and
 * each parent precedes its children.
 */
#include "main/analysis/OutlineBlock.h"

#include "platform/sheet/api/Book.h"

#include <array>

namespace zelvane::analysis {

void TOutlineBlock::Build(const sheet::TBook& book, int activeRow) {
  FNodes.clear();
  const int sheet = book.Sheet();
  const int last = book.SheetObject(sheet).LastRow();
  auto code = [&](int row) { return book.Text(sheet, row, kCodeColumn).trimmed().toUpper(); };
  const QString activeCode = code(activeRow);
  // Scanning from two rows down, the block ends before the first empty code, a repeat of the
  // active row's code, or the end of the sheet. For example, active code 2 at row 10, codes 3, T3,
  // 3 at rows 12–14 and 2 at row 15 give end 14.
  int end = activeRow + 1; // the row below the active one always belongs to the block
  for (int row = activeRow + 2; row <= last + 1; ++row) {
    const QString c = code(row);
    if (row > last || c.isEmpty() || c == activeCode) break;
    end = row;
  }
  std::array<int, 6> lastOfLevel;
  lastOfLevel.fill(-1);
  for (int row = activeRow; row <= end && row <= last; ++row) {
    const QString c = code(row);
    if (c.isEmpty()) continue;
    int level = 0;
    bool total = false;
    // Only the first character decides the level, so code 12 is a level-1 title; other codes are
    // skipped.
    if (c.size() >= 1 && c[0] >= u'1' && c[0] <= u'5') level = c[0].unicode() - u'0';
    else if (c.size() >= 2 && c[0] == u'T' && c[1] >= u'1' && c[1] <= u'5') {
      level = c[1].unicode() - u'0';
      total = true;
    }
    if (!level) continue;
    TOutlineNode node;
    node.Label = book.Text(sheet, row, 1);
    node.Row = row;
    // A total hangs under the last title of its own level, a title under the last title one level
    // up; -1 when none exists.
    node.Parent = total ? lastOfLevel[size_t(level)] : level > 1 ? lastOfLevel[size_t(level - 1)] : -1;
    // Rows already hidden when the tree is built are marked, so RowStates keeps them hidden.
    node.Marked = book.RowHidden(row);
    FNodes.push_back(node);
    // Only titles open a level; a new title clears every deeper level so later rows cannot attach
    // to stale titles.
    if (!total) {
      lastOfLevel[size_t(level)] = int(FNodes.size()) - 1;
      for (int deeper = level + 1; deeper <= 5; ++deeper) lastOfLevel[size_t(deeper)] = -1;
    }
  }
}

int TOutlineBlock::Depth(int node) const {
  int depth = 0;
  for (int p = FNodes[size_t(node)].Parent; p >= 0; p = FNodes[size_t(p)].Parent) ++depth;
  return depth;
}

bool TOutlineBlock::HasChildren(int node) const {
  for (const TOutlineNode& n : FNodes)
    if (n.Parent == node) return true;
  return false;
}

bool TOutlineBlock::Visible(int node) const {
  for (int p = FNodes[size_t(node)].Parent; p >= 0; p = FNodes[size_t(p)].Parent)
    if (!FNodes[size_t(p)].Expanded) return false;
  return true;
}

void TOutlineBlock::SetAllExpanded(bool expanded) {
  for (TOutlineNode& n : FNodes) n.Expanded = expanded;
}

void TOutlineBlock::ShowLevels(int n) {
  // n = 1 leaves everything collapsed so only depth-0 nodes show; n = 2 also shows their children.
  SetAllExpanded(false);
  for (size_t i = 0; i < FNodes.size(); ++i)
    if (Depth(int(i)) < n)
      for (int p = FNodes[i].Parent; p >= 0; p = FNodes[size_t(p)].Parent) FNodes[size_t(p)].Expanded = true;
}

std::vector<std::pair<int, bool>> TOutlineBlock::RowStates() const {
  std::vector<std::pair<int, bool>> out;
  // A row is hidden when any ancestor is collapsed or the node is marked.
  for (size_t i = 0; i < FNodes.size(); ++i) out.push_back({FNodes[i].Row, !(Visible(int(i)) && !FNodes[i].Marked)});
  return out;
}

void TOutlineBlock::Apply(sheet::TBook& book) const {
  // Writes only rows whose hidden state differs.
  for (const auto& [row, hidden] : RowStates())
    if (book.RowHidden(row) != hidden) book.SetRowHidden(row, row, hidden);
}

} // namespace zelvane::analysis
