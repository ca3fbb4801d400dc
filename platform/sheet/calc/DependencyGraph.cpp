#include "platform/sheet/calc/DependencyGraph.h"

#include "platform/sheet/core/Workbook.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/core/WorkerThreads.h"
#include "platform/sheet/formula/Formula.h"

#include <array>
#include <future>
#include <cstdlib>
#include <memory>
#include <new>

namespace zelvane::sheet {

namespace {

constexpr int kExpandCells = 32;   // small areas are indexed cell by cell
constexpr int kIntervalCols = 32;  // narrow areas by column intervals, wider ones scanned
constexpr std::ptrdiff_t kBlock = 64; // formula cells of a column behind one block node

// A list of formula ids that grows block by block: what it holds never moves, so a large list
// is neither copied nor held twice while it grows.
class TIdList {
public:
  void PushBack(std::int32_t id) {
    if ((FSize >> kShift) == FBlocks.size()) FBlocks.push_back(NewBlock());
    FBlocks[FSize >> kShift][FSize & (kBlock - 1)] = id;
    ++FSize;
  }
  std::int32_t operator[](std::size_t i) const { return FBlocks[i >> kShift][i & (kBlock - 1)]; }
  std::size_t Size() const { return FSize; }

private:
  struct TFree {
    void operator()(std::int32_t* p) const { std::free(p); }
  };
  using TBlock = std::unique_ptr<std::int32_t[], TFree>;
  static constexpr unsigned kShift = 17;
  static constexpr std::size_t kBlock = std::size_t(1) << kShift; // ids: 512 KiB
  static TBlock NewBlock() {
    void* p = std::malloc(kBlock * sizeof(std::int32_t));
    if (!p) throw std::bad_alloc();
    return TBlock(static_cast<std::int32_t*>(p));
  }
  std::vector<TBlock> FBlocks;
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

// Calls f(formulaId) for each formula cell of the area, column by column, each column by row.
template <class F>
void ForEachFormulaIn(const TSheet& sheet, const TArea& area, F f) {
  const int c2 = std::min(area.Col2, sheet.ColumnCount());
  for (int c = area.Col1; c <= c2; ++c) {
    const int r2 = std::min(area.Row2, sheet.ColumnLength(c));
    for (int r = std::max(area.Row1, sheet.ColumnFirst(c)); r <= r2; ++r)
      if (const std::int32_t p = sheet.Slot(r, c)->Formula; p >= 0) f(p);
  }
}

using TColumnList = std::vector<std::pair<int, std::int32_t>>; // a column's formula cells: (row, id)

// A column's formula cells, sorted by row (each row once), and where to find them by row.
struct TColumnCells {
  TColumnList Cells;
  std::int32_t FirstBlock = 0;
  // For each row from the first cell's to the last's, the place of the first cell at that row or
  // below it; left empty for a short or sparse column.
  std::vector<std::int32_t> At;
  // Cells whose formulas are known to be read from other books: [ExternalFrom, ExternalTo).
  std::size_t ExternalFrom = 0, ExternalTo = 0;

  void IndexRows() {
    constexpr std::size_t kIndexedCells = 8, kMaxRowsPerCell = 4;
    if (Cells.size() < kIndexedCells) return;
    const int first = Cells.front().first;
    const std::size_t span = std::size_t(Cells.back().first - first) + 1;
    if (span > kMaxRowsPerCell * Cells.size()) return;
    At.resize(span);
    std::size_t i = 0;
    for (std::size_t r = 0; r < span; ++r) {
      while (Cells[i].first < first + int(r)) ++i; // the last cell's row ends the span
      At[r] = std::int32_t(i);
    }
  }

  // The place of the first cell at the row or below it (the count of cells when none is).
  std::size_t From(int row) const {
    if (Cells.empty() || row <= Cells.front().first) return 0;
    if (row > Cells.back().first) return Cells.size();
    const std::size_t k = std::size_t(row - Cells.front().first);
    if (!At.empty()) return std::size_t(At[k]);
    if (k < Cells.size() && Cells[k].first == row) return k; // dense down to the row
    return std::size_t(std::lower_bound(Cells.begin(), Cells.end(), std::pair<int, std::int32_t>(row, INT32_MIN)) -
                       Cells.begin());
  }

  // Marks the formulas of cells [i0, i1) as read from other books; a range known marked already
  // is not walked again.
  void MarkExternal(std::vector<TFormulaCell>& formulas, std::size_t i0, std::size_t i1) {
    if (i0 >= i1 || (i0 >= ExternalFrom && i1 <= ExternalTo)) return;
    for (std::size_t i = i0; i < i1; ++i) formulas[Cells[i].second].Flags |= kFormulaExternalReaders;
    if (i0 <= ExternalTo && i1 >= ExternalFrom) {
      ExternalFrom = std::min(ExternalFrom, i0);
      ExternalTo = std::max(ExternalTo, i1);
    } else if (i1 - i0 > ExternalTo - ExternalFrom) {
      ExternalFrom = i0;
      ExternalTo = i1;
    }
  }
};

// Sorts a list made of a few sorted runs (the readers of a column come sheet after sheet) by
// merging them; anything else is sorted whole.
void SortRuns(std::vector<std::pair<int, std::int32_t>>& v) {
  constexpr int kMaxRuns = 8;
  std::size_t starts[kMaxRuns + 1];
  int runs = 0;
  for (std::size_t i = 1; i < v.size(); ++i)
    if (v[i] < v[i - 1]) {
      if (runs == kMaxRuns) {
        std::sort(v.begin(), v.end());
        return;
      }
      starts[runs++] = i;
    }
  for (int r = 0; r < runs; ++r)
    std::inplace_merge(v.begin(), v.begin() + std::ptrdiff_t(starts[r]),
                       r + 1 < runs ? v.begin() + std::ptrdiff_t(starts[r + 1]) : v.end());
}

// Large workspaces build their graph on several threads; small ones on the caller's.
constexpr std::int32_t kParallelFormulas = 4096;
constexpr int kMaxGraphThreads = 4;

int GraphThreads(std::int32_t formulas) {
  return formulas >= kParallelFormulas ? std::clamp(WorkerThreads(), 1, kMaxGraphThreads) : 1;
}

} // namespace

// Calls f(sheet, area) for each range a formula reads directly or through names.
template <class F>
void ForEachPrecedent(const TFormulaCell& cell, F f) {
  WalkPrecedents(*cell.Formula, *cell.Sheet, cell.Row, cell.Col, f, 0);
}

void TDependencyGraph::AddReader(const TSheet* sheet, const TArea& area, std::int32_t id, bool keepSorted) {
  AddReader(FIndex[sheet], area, id, keepSorted);
}

void TDependencyGraph::AddReader(TSheetIndex& x, const TArea& area, std::int32_t id, bool keepSorted) {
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
    const auto place = std::uint32_t(x.Wide.size());
    x.Wide.push_back({area, id});
    const std::size_t first = std::size_t(area.Row1 - 1) / kWideBlockRows, last = std::size_t(area.Row2 - 1) / kWideBlockRows;
    if (last - first >= std::size_t(kMaxWideBlocks) || last >= kWideBlocks) {
      x.WideTall.push_back(place);
    } else {
      if (x.WideBlocks.size() <= last) x.WideBlocks.resize(last + 1);
      for (std::size_t b = first; b <= last; ++b) x.WideBlocks[b].push_back(place);
    }
  }
}

bool TDependencyGraph::Update(TWorkspace& space, const std::vector<std::int32_t>& edited) {
  auto& formulas = space.FormulaCells();
  // Out of the order first, then back in one by one.
  std::vector<char> touched(formulas.size(), 0);
  for (std::int32_t id : edited) touched[id] = 1;
  FLevelStarts.clear(); // the order no longer comes level by level
  // Readers found now already count the edited formulas.
  const bool readersKnown = FReadersBuilt;
  if (!readersKnown) BuildReaders();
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
      if (readersKnown) AddReader(sheet, area, id, true);
      ForEachFormulaIn(*sheet, area, [&](std::int32_t p) {
        if (p == id) cyclic = true;
        else if (formulas[p].Cycle >= 0) cyclic = true;
        else after = std::max<long long>(after, formulas[p].Rank);
        if (&formulas[p].Sheet->Book() != myBook) formulas[p].Flags |= kFormulaExternalReaders;
      });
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

void TDependencyGraph::Build(TWorkspace& space, bool readers) {
  auto& formulas = space.FormulaCells();
  const std::int32_t n = std::int32_t(formulas.size());
  FIndex.clear();
  FOrder.clear();
  FCycles.clear();
  FVolatile.clear();
  FLevelStarts.clear();
  FSpace = &space;
  FReadersBuilt = false;

  // Who reads each cell is found on a thread of its own while the order is found here; it only
  // reads the formulas' texts and places, which nothing changes meanwhile. One walk of the
  // formulas there takes less time than the order here: more would each walk them all again.
  const int workers = GraphThreads(n);
  const bool parallel = workers > 1;
  std::vector<const TSheet*> sheets;
  for (int b = 0; b < space.BookCount(); ++b)
    for (int s = 1; s <= space.Book(b).SheetCount(); ++s) sheets.push_back(&space.Book(b).Sheet(s));
  std::future<void> found;
  if (readers && parallel)
    found = std::async(std::launch::async,
                       [this, &formulas, n, &sheets] { BuildReaders(formulas, n, sheets, 1); });

  // Formula cells of each sheet by column, sorted by row, to find the formulas inside an area.
  // A long column is also cut into blocks of kBlock consecutive formula cells: an area covering
  // a whole block leads to one block node instead of an edge to each of its cells (a running
  // total SUM(D$1:Dn) down a column would otherwise give edges in the square of its length).
  // Block nodes take the ids after the formulas'; their edges are the cells of their block.
  using TSheetColumns = std::vector<TColumnCells>;
  std::unordered_map<const TSheet*, TSheetColumns> byColumn;
  {
    const TSheet* lastSheet = nullptr;
    TSheetColumns* cols = nullptr;
    for (std::int32_t id = 0; id < n; ++id) {
      TFormulaCell& fc = formulas[id];
      if (!fc.Formula) continue;
      fc.Flags &= ~kFormulaExternalReaders;
      fc.Cycle = -1;
      if (fc.Sheet != lastSheet) {
        lastSheet = fc.Sheet;
        cols = &byColumn[fc.Sheet]; // elements of the map stay in place as it grows
      }
      if (int(cols->size()) < fc.Col) cols->resize(fc.Col);
      (*cols)[fc.Col - 1].Cells.push_back({fc.Row, id});
    }
  }
  std::vector<const std::pair<int, std::int32_t>*> blocks; // first cell of each block
  for (auto& [sheet, cols] : byColumn)
    for (TColumnCells& c : cols) {
      if (!std::is_sorted(c.Cells.begin(), c.Cells.end())) std::sort(c.Cells.begin(), c.Cells.end());
      c.FirstBlock = std::int32_t(blocks.size());
      for (std::size_t b = 0; b + kBlock <= c.Cells.size(); b += kBlock) blocks.push_back(c.Cells.data() + b);
      c.IndexRows();
    }
  const std::int32_t nodes = n + std::int32_t(blocks.size());
  // Forward edges (formula -> formulas it reads), as compressed rows. Found on this thread: on
  // several, the threads cost twice the time for no shorter wait (they mostly wait on memory).
  std::vector<std::int32_t> edgeStart(std::size_t(n) + 1, 0);
  TIdList edges;
  {
    // The columns of the last few sheets read (a formula's references go back and forth between
    // two or three); null for a sheet without formulas.
    struct TRecent {
      const TSheet* Sheet = nullptr;
      TSheetColumns* Cols = nullptr;
    };
    std::array<TRecent, 4> recent{};
    std::size_t replace = 0;
    auto columnsOf = [&](const TSheet* sheet) {
      for (const TRecent& r : recent)
        if (r.Sheet == sheet) return r.Cols;
      const auto it = byColumn.find(sheet);
      TSheetColumns* cols = it == byColumn.end() ? nullptr : &it->second;
      recent[replace++ % recent.size()] = {sheet, cols};
      return cols;
    };
    for (std::int32_t id = 0; id < n; ++id) {
      edgeStart[id] = std::int32_t(edges.Size());
      const TFormulaCell& fc = formulas[id];
      if (!fc.Formula) continue;
      if (fc.Formula->Flags & (kFormulaVolatile | kFormulaDynamic)) FVolatile.push_back(id);
      TWorkbook* myBook = &fc.Sheet->Book();
      ForEachPrecedent(fc, [&](TSheet* sheet, const TArea& area) {
        const bool external = &sheet->Book() != myBook; // the formulas found all belong to sheet
        // The formula cells of the area from the columns' lists, which are at hand, rather than
        // from the cells' slots, which are not.
        TSheetColumns* found = columnsOf(sheet);
        if (!found) return;
        TSheetColumns& cols = *found;
        const int c2 = std::min(area.Col2, int(cols.size()));
        for (int c = std::max(area.Col1, 1); c <= c2; ++c) {
          TColumnCells& column = cols[c - 1];
          const auto& v = column.Cells;
          if (v.empty()) continue;
          const std::size_t i0 = column.From(area.Row1);
          const std::size_t i1 = area.Row2 >= v.back().first ? v.size() : column.From(area.Row2 + 1);
          if (external) column.MarkExternal(formulas, i0, i1);
          // Whole blocks inside [i0, i1) as block nodes, the cells before and after one by one.
          const std::size_t b0 = (i0 + kBlock - 1) / kBlock, b1 = i1 / kBlock;
          std::size_t i = i0;
          if (b0 < b1) {
            for (; i < b0 * kBlock; ++i) edges.PushBack(v[i].second);
            for (std::size_t b = b0; b < b1; ++b) edges.PushBack(n + cols[c - 1].FirstBlock + std::int32_t(b));
            i = b1 * kBlock;
          }
          for (; i < i1; ++i) edges.PushBack(v[i].second);
        }
      });
    }
  }
  edgeStart[n] = std::int32_t(edges.Size());

  // Tarjan's strongly connected components without recursion; components come out
  // precedents first, which is the evaluation order. Block nodes go through it like formulas
  // but are left out of the order; a component holding one is circular (a formula in the block
  // reads the block).
  auto firstEdge = [&](std::int32_t v) { return v < n ? edgeStart[v] : 0; };
  auto endEdge = [&](std::int32_t v) { return v < n ? edgeStart[v + 1] : std::int32_t(kBlock); };
  auto target = [&](std::int32_t v, std::int32_t e) { return v < n ? edges[std::size_t(e)] : blocks[v - n][e].second; };
  std::vector<std::int32_t> index(nodes, -1), low(nodes, 0);
  std::vector<char> onStack(nodes, 0);
  std::vector<std::int32_t> stack;
  // A node being walked: its next edge, and what its edges met so far: the highest level of the
  // nodes finished (kept in their low), and whether it reads itself.
  struct TFrame {
    std::int32_t Node, Edge, End, Level;
    bool Self;
  };
  std::vector<TFrame> call;
  std::vector<std::int32_t> members;
  std::int32_t counter = 0;
  const bool levels = n >= kParallelFormulas; // large books are computed level by level
  auto visit = [&](std::int32_t v) {
    index[v] = low[v] = counter++;
    stack.push_back(v);
    onStack[v] = 1;
    // a block node by itself takes the level of its highest cell, a formula one more than its precedents'
    call.push_back({v, firstEdge(v), endEdge(v), v < n ? -1 : 0, false});
  };
  FOrder.reserve(std::size_t(n));
  for (std::int32_t root = 0; root < n; ++root) {
    if (!formulas[root].Formula || index[root] >= 0) continue;
    visit(root);
    while (!call.empty()) {
      TFrame& f = call.back();
      if (f.Edge < f.End) {
        const std::int32_t w = target(f.Node, f.Edge++);
        if (index[w] < 0) {
          visit(w);
        } else if (onStack[w]) {
          low[f.Node] = std::min(low[f.Node], index[w]);
          f.Self = f.Self || w == f.Node;
        } else {
          f.Level = std::max(f.Level, low[w]);
        }
        continue;
      }
      const TFrame frame = f;
      const std::int32_t done = frame.Node;
      call.pop_back();
      if (!call.empty()) low[call.back().Node] = std::min(low[call.back().Node], low[done]);
      if (low[done] != index[done]) continue;
      // done is the root of a component.
      members.clear();
      std::size_t size = 0;
      while (true) {
        const std::int32_t w = stack.back();
        stack.pop_back();
        onStack[w] = 0;
        ++size;
        if (w < n) members.push_back(w);
        if (w == done) break;
      }
      // Everything a node reads came out before it: its level follows from theirs, kept in low,
      // which nothing reads again for a node out of the stack but the one that reads it.
      if (levels && size == 1) {
        low[done] = members.empty() ? frame.Level : frame.Level + 1;
        if (!call.empty()) call.back().Level = std::max(call.back().Level, low[done]);
      }
      if (members.empty()) continue; // a block node by itself
      if (size > 1 || frame.Self) {
        std::reverse(members.begin(), members.end());
        for (std::int32_t m : members) formulas[m].Cycle = std::int32_t(FCycles.size());
        FCycles.push_back(members);
        std::reverse(members.begin(), members.end());
      }
      for (std::int32_t m : members) {
        formulas[m].Rank = std::uint32_t(FOrder.size());
        FOrder.push_back(m);
      }
    }
  }
  if (levels && FCycles.empty()) {
    // Stable counting sort of the order by level: still precedents first, and the formulas of
    // one level, which never read each other, side by side.
    std::int32_t top = 0;
    for (std::int32_t id : FOrder) top = std::max(top, low[id]);
    FLevelStarts.assign(std::size_t(top) + 2, 0);
    for (std::int32_t id : FOrder) ++FLevelStarts[std::size_t(low[id]) + 1];
    for (std::size_t l = 1; l < FLevelStarts.size(); ++l) FLevelStarts[l] += FLevelStarts[l - 1];
    std::vector<std::int32_t>& sorted = index; // free now, and as long as the order
    std::vector<std::int32_t> next(FLevelStarts.begin(), FLevelStarts.end() - 1);
    for (std::int32_t id : FOrder) sorted[std::size_t(next[std::size_t(low[id])]++)] = id;
    std::copy(sorted.begin(), sorted.begin() + std::ptrdiff_t(FOrder.size()), FOrder.begin());
    for (std::size_t i = 0; i < FOrder.size(); ++i) formulas[FOrder[i]].Rank = std::uint32_t(i);
  }
  if (found.valid()) found.get();
  else if (readers) BuildReaders(formulas, n, sheets, 1);
  FReadersBuilt = readers;
}

void TDependencyGraph::BuildReaders() const {
  if (FSpace) {
    const auto& formulas = FSpace->FormulaCells();
    const std::int32_t n = std::int32_t(formulas.size());
    std::vector<const TSheet*> sheets;
    for (int b = 0; b < FSpace->BookCount(); ++b)
      for (int s = 1; s <= FSpace->Book(b).SheetCount(); ++s) sheets.push_back(&FSpace->Book(b).Sheet(s));
    const_cast<TDependencyGraph*>(this)->BuildReaders(formulas, n, sheets, GraphThreads(n));
  }
  FReadersBuilt = true;
}

void TDependencyGraph::BuildReaders(const std::vector<TFormulaCell>& formulas, std::int32_t n,
                                    const std::vector<const TSheet*>& sheets, int runs) {
  // Each run indexes the sheets of its own share: it walks every formula but keeps only the areas
  // on its sheets, so each sheet's lists are made by one run in id order, as by a single one.
  std::unordered_map<const TSheet*, int> share; // sheets missing here are the first run's
  for (std::size_t i = 0; i < sheets.size(); ++i) share.emplace(sheets[i], int(i % std::size_t(runs)));
  std::vector<std::unordered_map<const TSheet*, TSheetIndex>> parts(static_cast<std::size_t>(runs));
  auto walk = [&](int r) {
    auto& index = parts[std::size_t(r)];
    const TSheet* lastSheet = nullptr;
    TSheetIndex* last = nullptr;
    for (std::int32_t id = 0; id < n; ++id) {
      const TFormulaCell& fc = formulas[id];
      if (!fc.Formula) continue;
      ForEachPrecedent(fc, [&](const TSheet* sheet, const TArea& area) {
        if (sheet != lastSheet) {
          lastSheet = sheet;
          // elements of the map stay in place as it grows
          const auto it = share.find(sheet);
          last = (it == share.end() ? 0 : it->second) == r ? &index[sheet] : nullptr;
        }
        if (last) AddReader(*last, area, id, false);
      });
    }
    for (auto& [sheet, x] : index) {
      for (auto& c : x.Cells) {
        SortRuns(c);
        c.shrink_to_fit(); // kept until the next build: no room left over from growing
      }
      for (auto& c : x.Intervals) c.shrink_to_fit();
    }
  };
  {
    std::vector<std::future<void>> others;
    for (int r = 1; r < runs; ++r) others.push_back(std::async(std::launch::async, walk, r));
    walk(0);
    for (auto& f : others) f.get();
  }
  FIndex = std::move(parts[0]);
  for (int r = 1; r < runs; ++r) FIndex.merge(parts[std::size_t(r)]);
}

} // namespace zelvane::sheet
