#include "platform/sheet/calc/DependencyGraph.h"

#include "platform/sheet/core/Workbook.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/formula/Formula.h"

#include <memory>

namespace zelvane::sheet {

namespace {

constexpr int kExpandCells = 32;   // small areas are indexed cell by cell
constexpr int kIntervalCols = 32;  // narrow areas by column intervals, wider ones scanned

// A list of formula ids that grows block by block: what it holds never moves, so a large list
// is neither copied nor held twice while it grows.
class TIdList {
public:
  void PushBack(std::int32_t id) {
    if ((FSize >> kShift) == FBlocks.size()) FBlocks.emplace_back(new std::int32_t[kBlock]);
    FBlocks[FSize >> kShift][FSize & (kBlock - 1)] = id;
    ++FSize;
  }
  std::int32_t operator[](std::size_t i) const { return FBlocks[i >> kShift][i & (kBlock - 1)]; }
  std::size_t Size() const { return FSize; }

private:
  static constexpr unsigned kShift = 16; // 256 KiB blocks
  static constexpr std::size_t kBlock = std::size_t(1) << kShift;
  std::vector<std::unique_ptr<std::int32_t[]>> FBlocks;
  std::size_t FSize = 0;
};

template <class F>
void WalkPrecedents(const TFormula& formula, TSheet& home, int row, int col, F& f, int depth) {
  auto sheetOf = [&](const TNode& n) -> TSheet* {
    if (n.Flags & kRefDeleted) return nullptr;
    return n.Link < 0 ? &home : formula.Links[n.Link].Target;
  };
  for (const TNode& n : formula.Nodes) {
    switch (n.Kind) {
    case TNodeKind::Ref:
    case TNodeKind::Area:
      if (TSheet* s = sheetOf(n)) f(s, NodeArea(formula, n, row, col));
      break;
    case TNodeKind::Range: {
      const TNode& a = formula.Child(n, 0);
      const TNode& b = formula.Child(n, 1);
      const bool refs = (a.Kind == TNodeKind::Ref || a.Kind == TNodeKind::Area) &&
                        (b.Kind == TNodeKind::Ref || b.Kind == TNodeKind::Area);
      if (refs && sheetOf(a) && sheetOf(a) == sheetOf(b)) {
        const TArea x = NodeArea(formula, a, row, col), y = NodeArea(formula, b, row, col);
        f(sheetOf(a), TArea{std::min(x.Row1, y.Row1), std::min(x.Col1, y.Col1), std::max(x.Row2, y.Row2),
                            std::max(x.Col2, y.Col2)});
      }
      break;
    }
    case TNodeKind::Name:
      if (depth < 8) {
        if (const TDefinedName* dn = home.Book().FindName(formula.Strings[n.I.Index], &home)) {
          TSheet* nameHome = dn->Scope() ? dn->Scope() : &home;
          WalkPrecedents(dn->Formula(), *nameHome, 0, 0, f, depth + 1);
        }
      }
      break;
    default: break;
    }
  }
}

} // namespace

// Calls f(sheet, area) for each range a formula reads directly or through names.
template <class F>
void ForEachPrecedent(const TFormulaCell& cell, F f) {
  WalkPrecedents(*cell.Formula, *cell.Sheet, cell.Row, cell.Col, f, 0);
}

void TDependencyGraph::AddReader(const TSheet* sheet, const TArea& area, std::int32_t id, bool keepSorted) {
  TSheetIndex& x = FIndex[sheet];
  const long long cells = (long long)area.Rows() * area.Cols();
  if (cells <= kExpandCells) {
    if (int(x.Cells.size()) < area.Col2) x.Cells.resize(area.Col2);
    for (int c = area.Col1; c <= area.Col2; ++c)
      for (int r = area.Row1; r <= area.Row2; ++r) {
        auto& v = x.Cells[c - 1];
        const std::pair<int, std::int32_t> e{r, id};
        if (keepSorted) {
          auto at = std::lower_bound(v.begin(), v.end(), e);
          if (at == v.end() || *at != e) v.insert(at, e);
        } else if (v.empty() || v.back() != e) { // a formula naming a cell twice is its reader once
          v.push_back(e);
        }
      }
  } else if (area.Cols() <= kIntervalCols) {
    if (int(x.Intervals.size()) < area.Col2) x.Intervals.resize(area.Col2);
    for (int c = area.Col1; c <= area.Col2; ++c) x.Intervals[c - 1].push_back({area.Row1, area.Row2, id});
  } else {
    x.Wide.push_back({area, id});
  }
}

bool TDependencyGraph::Update(TWorkspace& space, const std::vector<std::int32_t>& edited) {
  auto& formulas = space.FormulaCells();
  // Out of the order first, then back in one by one.
  std::vector<char> touched(formulas.size(), 0);
  for (std::int32_t id : edited) touched[id] = 1;
  std::erase_if(FOrder, [&](std::int32_t id) { return touched[id] != 0; });
  std::erase_if(FVolatile, [&](std::int32_t id) { return touched[id] != 0; });
  auto renumber = [&](std::size_t from) {
    for (std::size_t i = from; i < FOrder.size(); ++i) formulas[FOrder[i]].Rank = std::uint32_t(i);
  };
  renumber(0);
  for (std::int32_t id : edited) {
    if (!touched[id]) continue; // listed twice
    touched[id] = 0;
    TFormulaCell& fc = formulas[id];
    if (!fc.Formula) continue;
    // After every formula it reads, before every formula that reads it.
    long long after = -1;
    bool cyclic = false;
    TWorkbook* myBook = &fc.Sheet->Book();
    ForEachPrecedent(fc, [&](TSheet* sheet, const TArea& area) {
      AddReader(sheet, area, id, true);
      const int c2 = std::min(area.Col2, sheet->ColumnCount());
      for (int c = area.Col1; c <= c2; ++c) {
        const int r2 = std::min(area.Row2, sheet->ColumnLength(c));
        for (int r = area.Row1; r <= r2; ++r) {
          const std::int32_t p = sheet->Slot(r, c)->Formula;
          if (p < 0) continue;
          if (p == id) cyclic = true;
          else if (formulas[p].Cycle >= 0) cyclic = true;
          else after = std::max<long long>(after, formulas[p].Rank);
          if (&formulas[p].Sheet->Book() != myBook) formulas[p].Flags |= kFormulaExternalReaders;
        }
      }
    });
    long long before = (long long)FOrder.size();
    bool external = false;
    ForEachDependent(fc.Sheet, fc.Row, fc.Col, [&](std::int32_t d) {
      if (d == id || !formulas[d].Formula || touched[d]) return;
      before = std::min<long long>(before, formulas[d].Rank);
      if (&formulas[d].Sheet->Book() != myBook) external = true;
    });
    if (cyclic || after >= before) return false;
    if (external) fc.Flags |= kFormulaExternalReaders;
    if (fc.Formula->Flags & (kFormulaVolatile | kFormulaDynamic)) FVolatile.push_back(id);
    FOrder.insert(FOrder.begin() + (after + 1), id);
    renumber(std::size_t(after + 1));
  }
  return true;
}

void TDependencyGraph::Build(TWorkspace& space) {
  auto& formulas = space.FormulaCells();
  const std::int32_t n = std::int32_t(formulas.size());
  FIndex.clear();
  FOrder.clear();
  FCycles.clear();
  FVolatile.clear();

  // Formula cells of each sheet by column, sorted by row, to find the formulas inside an area.
  std::unordered_map<const TSheet*, std::vector<std::vector<std::pair<int, std::int32_t>>>> byColumn;
  for (std::int32_t id = 0; id < n; ++id) {
    TFormulaCell& fc = formulas[id];
    if (!fc.Formula) continue;
    fc.Flags &= ~kFormulaExternalReaders;
    fc.Cycle = -1;
    auto& cols = byColumn[fc.Sheet];
    if (int(cols.size()) < fc.Col) cols.resize(fc.Col);
    cols[fc.Col - 1].push_back({fc.Row, id});
  }
  for (auto& [sheet, cols] : byColumn)
    for (auto& c : cols) std::sort(c.begin(), c.end());

  // Reverse index and forward edges (formula -> formulas it reads), as compressed rows.
  std::vector<std::int32_t> edgeStart(std::size_t(n) + 1, 0);
  TIdList edges;
  for (std::int32_t id = 0; id < n; ++id) {
    edgeStart[id] = std::int32_t(edges.Size());
    TFormulaCell& fc = formulas[id];
    if (!fc.Formula) continue;
    if (fc.Formula->Flags & (kFormulaVolatile | kFormulaDynamic)) FVolatile.push_back(id);
    TWorkbook* myBook = &fc.Sheet->Book();
    ForEachPrecedent(fc, [&](TSheet* sheet, const TArea& area) {
      AddReader(sheet, area, id, false);
      auto it = byColumn.find(sheet);
      if (it == byColumn.end()) return;
      const auto& cols = it->second;
      const int c2 = std::min(area.Col2, int(cols.size()));
      for (int c = area.Col1; c <= c2; ++c) {
        const auto& v = cols[c - 1];
        auto lo = std::lower_bound(v.begin(), v.end(), std::pair<int, std::int32_t>(area.Row1, INT32_MIN));
        for (; lo != v.end() && lo->first <= area.Row2; ++lo) {
          edges.PushBack(lo->second);
          if (&formulas[lo->second].Sheet->Book() != myBook) formulas[lo->second].Flags |= kFormulaExternalReaders;
        }
      }
    });
  }
  edgeStart[n] = std::int32_t(edges.Size());
  for (auto& [sheet, x] : FIndex) {
    for (auto& c : x.Cells) {
      std::sort(c.begin(), c.end());
      c.shrink_to_fit(); // kept until the next build: no room left over from growing
    }
    for (auto& c : x.Intervals) c.shrink_to_fit();
  }

  // Tarjan's strongly connected components without recursion; components come out
  // precedents first, which is the evaluation order.
  std::vector<std::int32_t> index(n, -1), low(n, 0);
  std::vector<char> onStack(n, 0);
  std::vector<std::int32_t> stack;
  std::vector<std::pair<std::int32_t, std::int32_t>> call; // (node, next edge)
  std::int32_t counter = 0;
  for (std::int32_t root = 0; root < n; ++root) {
    if (!formulas[root].Formula || index[root] >= 0) continue;
    call.push_back({root, edgeStart[root]});
    index[root] = low[root] = counter++;
    stack.push_back(root);
    onStack[root] = 1;
    while (!call.empty()) {
      auto& [v, e] = call.back();
      if (e < edgeStart[v + 1]) {
        const std::int32_t w = edges[e++];
        if (index[w] < 0) {
          index[w] = low[w] = counter++;
          stack.push_back(w);
          onStack[w] = 1;
          call.push_back({w, edgeStart[w]});
        } else if (onStack[w]) {
          low[v] = std::min(low[v], index[w]);
        }
        continue;
      }
      const std::int32_t done = v;
      call.pop_back();
      if (!call.empty()) low[call.back().first] = std::min(low[call.back().first], low[done]);
      if (low[done] != index[done]) continue;
      // done is the root of a component.
      std::vector<std::int32_t> members;
      while (true) {
        const std::int32_t w = stack.back();
        stack.pop_back();
        onStack[w] = 0;
        members.push_back(w);
        if (w == done) break;
      }
      bool cyclic = members.size() > 1;
      if (!cyclic)
        for (std::int32_t k = edgeStart[done]; k < edgeStart[done + 1]; ++k)
          if (edges[k] == done) cyclic = true;
      if (cyclic) {
        std::reverse(members.begin(), members.end());
        for (std::int32_t m : members) formulas[m].Cycle = std::int32_t(FCycles.size());
        FCycles.push_back(members);
      }
      for (std::int32_t m : members) {
        formulas[m].Rank = std::uint32_t(FOrder.size());
        FOrder.push_back(m);
      }
    }
  }
}

} // namespace zelvane::sheet
