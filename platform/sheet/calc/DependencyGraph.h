#pragma once
// Who reads whom across the whole workspace: for a cell, the formulas that read it; for all
// formulas, an evaluation order (precedents first) and the circular groups.
#include "platform/sheet/core/CellAddress.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zelvane::sheet {

class TSheet;
class TWorkspace;
struct TFormula;
struct TFormulaCell;

class TDependencyGraph {
public:
  // Rebuilds everything from the workspace's formulas (links must be resolved). Without readers,
  // who reads each cell is found when first asked, from the formulas as they are then (a load
  // computed whole and saved never asks).
  void Build(TWorkspace& space, bool readers = true);
  // As Build without readers left it.
  void ForgetReaders() {
    FIndex.clear();
    FReadersBuilt = false;
  }

  // A formula reading rows Row1..Row2 of a column (a tall narrow area).
  struct TInterval {
    int Row1, Row2;
    std::int32_t Id;
  };
  using TIntervals = std::vector<TInterval>;

  // Calls f(formulaId) for every formula that reads the cell (an id may come more than once).
  template <class F>
  void ForEachDependent(const TSheet* sheet, int row, int col, F f) const {
    ForEachDependent(sheet, row, col, f, [&](const TIntervals& column) {
      for (const TInterval& i : column)
        if (row >= i.Row1 && row <= i.Row2) f(i.Id);
    });
  }
  // The same, but the readers through tall narrow areas of the cell's column are left to
  // intervals(column): the column's whole list, in which only those over the row read the cell.
  template <class F, class G>
  void ForEachDependent(const TSheet* sheet, int row, int col, F f, G intervals) const {
    if (!FReadersBuilt) BuildReaders();
    auto it = FIndex.find(sheet);
    if (it == FIndex.end()) return;
    const TSheetIndex& x = it->second;
    if (col >= 1 && col <= int(x.Cells.size())) {
      const auto& v = x.Cells[col - 1];
      auto lo = std::lower_bound(v.begin(), v.end(), std::pair<int, std::int32_t>(row, INT32_MIN));
      for (; lo != v.end() && lo->first == row; ++lo) f(lo->second);
    }
    if (col >= 1 && col <= int(x.Intervals.size()) && !x.Intervals[col - 1].empty()) intervals(x.Intervals[col - 1]);
    // The wide areas over the row's block and the tall ones, in the order they were added.
    const std::size_t block = std::size_t(std::max(row - 1, 0)) / kWideBlockRows;
    static const std::vector<std::uint32_t> kNone;
    const std::vector<std::uint32_t>& near = block < x.WideBlocks.size() ? x.WideBlocks[block] : kNone;
    auto a = near.begin(), b = x.WideTall.begin();
    while (a != near.end() || b != x.WideTall.end()) {
      const std::uint32_t k = b == x.WideTall.end() || (a != near.end() && *a < *b) ? *a++ : *b++;
      const TWide& w = x.Wide[k];
      if (w.Area.Contains(row, col)) f(w.Id);
    }
  }

  // Fits formulas set or removed since Build into the order (their ids, alive or not). False when
  // it cannot (a circle may have formed): Build again then.
  bool Update(TWorkspace& space, const std::vector<std::int32_t>& edited);

  // Formula ids, precedents before dependents; the members of a circular group are adjacent.
  const std::vector<std::int32_t>& Order() const { return FOrder; }
  // Members of each circular group, in evaluation order.
  const std::vector<std::vector<std::int32_t>>& Cycles() const { return FCycles; }
  // Where each level of the order starts, and its end last; empty when the order does not come
  // level by level. A formula of a level reads formulas of lower levels only; large workspaces
  // without circles get levels.
  const std::vector<std::int32_t>& LevelStarts() const { return FLevelStarts; }
  // Formulas recomputed at every recalculation of their book.
  const std::vector<std::int32_t>& Volatile() const { return FVolatile; }

private:
  struct TWide {
    TArea Area;
    std::int32_t Id;
  };
  struct TSheetIndex {
    std::vector<std::vector<std::pair<int, std::int32_t>>> Cells; // by column: (row, reader)
    std::vector<TIntervals> Intervals;                            // by column
    std::vector<TWide> Wide;
    // Places in Wide of the areas over each block of kWideBlockRows rows; of taller ones apart.
    std::vector<std::vector<std::uint32_t>> WideBlocks;
    std::vector<std::uint32_t> WideTall;
  };
  // Wide areas are mostly a row or a few (a year by month): small blocks keep apart the rows.
  static constexpr int kWideBlockRows = 2;
  static constexpr int kMaxWideBlocks = 128;      // an area over more blocks is a tall one
  static constexpr std::size_t kWideBlocks = 65536; // and one beyond the blocks too
  void AddReader(const TSheet* sheet, const TArea& area, std::int32_t id, bool keepSorted);
  void AddReader(TSheetIndex& x, const TArea& area, std::int32_t id, bool keepSorted);
  // The readers of every cell of the workspace last built, from its formulas as they are now.
  void BuildReaders() const;
  // The readers of every cell of Sheets, from the formulas' precedents, found on Runs threads.
  void BuildReaders(const std::vector<TFormulaCell>& formulas, std::int32_t n, const std::vector<const TSheet*>& sheets,
                    int runs);

  TWorkspace* FSpace = nullptr;
  mutable bool FReadersBuilt = true;
  std::unordered_map<const TSheet*, TSheetIndex> FIndex;
  std::vector<std::int32_t> FOrder;
  std::vector<std::vector<std::int32_t>> FCycles;
  std::vector<std::int32_t> FVolatile;
  std::vector<std::int32_t> FLevelStarts;
};

} // namespace zelvane::sheet
