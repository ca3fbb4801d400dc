#pragma once
// The outline of a table block for hiding and showing its rows: codes of column 27 ("1".."5" a
// title of that level, "T1".."T5" a row under the last title of that level), from the active row
// to the end of its block.
#include <QString>
#include <vector>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::analysis {

struct TOutlineNode {
  QString Label;
  int Row = 0;
  int Parent = -1; // index of the parent node
  bool Marked = false;
  bool Expanded = true;
};

class TOutlineBlock {
public:
  static constexpr int kCodeColumn = 27;
  // The block of the active row of the book's current sheet.
  void Build(const sheet::TBook& book, int activeRow);
  const std::vector<TOutlineNode>& Nodes() const { return FNodes; }
  std::vector<TOutlineNode>& Nodes() { return FNodes; }
  int Depth(int node) const;
  bool HasChildren(int node) const;
  // Every ancestor expanded.
  bool Visible(int node) const;
  // Levels 1..n visible: everything collapsed, then the parents of nodes of depth below n expanded.
  void ShowLevels(int n);
  void SetAllExpanded(bool expanded);
  // The rows each node gives: hidden unless visible and unmarked.
  std::vector<std::pair<int, bool>> RowStates() const;
  void Apply(sheet::TBook& book) const;

private:
  std::vector<TOutlineNode> FNodes;
};

} // namespace zelvane::analysis
