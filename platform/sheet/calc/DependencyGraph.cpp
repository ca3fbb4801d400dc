#include "platform/sheet/calc/DependencyGraph.h"

#include "platform/sheet/calc/Components.h"

#include "platform/sheet/core/Workbook.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/core/WorkerThreads.h"
#include "platform/sheet/formula/Formula.h"

#include <array>
#include <atomic>
#include <future>
#include <memory>
#include <tuple>

namespace zelvane::sheet {

namespace {

constexpr int kExpandCells = 32;   // small areas are indexed cell by cell
constexpr int kIntervalCols = 32;  // narrow areas by column intervals, wider ones scanned
constexpr std::ptrdiff_t kBlock = 64; // formula cells of a column behind one block node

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
  // below it; left empty for a short, sparse or dense column (a cell on every row).
  std::vector<std::int32_t> At;

  void IndexRows() {
    constexpr std::size_t kIndexedCells = 8, kMaxRowsPerCell = 4;
    if (Cells.size() < kIndexedCells) return;
    const int first = Cells.front().first;
    const std::size_t span = std::size_t(Cells.back().first - first) + 1;
    if (span > kMaxRowsPerCell * Cells.size() || span == Cells.size()) return;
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
    if (k < Cells.size() && Cells[k].first == row) return k; // dense down to the row
    if (!At.empty()) return std::size_t(At[k]);
    return std::size_t(std::lower_bound(Cells.begin(), Cells.end(), std::pair<int, std::int32_t>(row, INT32_MIN)) -
                       Cells.begin());
  }
};

// Marks the formulas read from other books, on any number of threads at once (each with its
// own): the cells of a column known marked by this one are not walked again.
class TExternalMarks {
public:
  explicit TExternalMarks(std::vector<TFormulaCell>& formulas) : FFormulas(formulas) {}
  // The formulas of the column's cells [i0, i1).
  void Mark(const TColumnCells& column, std::size_t i0, std::size_t i1) {
    TKnown& k = FKnown[reinterpret_cast<std::uintptr_t>(&column) / sizeof(TColumnCells) % FKnown.size()];
    if (k.Column == &column && i0 >= k.From && i1 <= k.To) return;
    for (std::size_t i = i0; i < i1; ++i)
      std::atomic_ref<std::uint8_t>(FFormulas[column.Cells[i].second].Flags)
          .fetch_or(kFormulaExternalReaders, std::memory_order_relaxed);
    if (k.Column == &column && i0 <= k.To && i1 >= k.From) {
      k.From = std::min(k.From, i0);
      k.To = std::max(k.To, i1);
    } else if (k.Column != &column || i1 - i0 > k.To - k.From) {
      k = {&column, i0, i1};
    }
  }

private:
  struct TKnown {
    const TColumnCells* Column = nullptr;
    std::size_t From = 0, To = 0;
  };
  std::vector<TFormulaCell>& FFormulas;
  std::array<TKnown, 64> FKnown{}; // by column, a few columns sharing a place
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

// The forward edges of formulas, range of ids by range: each range's list is filled on its own.
class TForwardEdges {
public:
  explicit TForwardEdges(std::int32_t n) : FCount(n), FStart(std::size_t(n)) {
    while ((std::int64_t(1) << FShift) * kMostRanges < n) ++FShift;
    FLists.resize(n == 0 ? 0 : std::size_t((n - 1) >> FShift) + 1);
  }
  std::size_t Ranges() const { return FLists.size(); }
  std::int32_t RangeBegin(std::size_t r) const { return std::int32_t(r << FShift); }
  std::int32_t RangeEnd(std::size_t r) const { return std::int32_t(std::min<std::size_t>(std::size_t(FCount), (r + 1) << FShift)); }
  std::vector<std::int32_t>& List(std::size_t r) { return FLists[r]; }
  void SetStart(std::int32_t id, std::size_t place) { FStart[std::size_t(id)] = std::int32_t(place); }
  // A formula's edges: the list they are in and their places in it.
  std::tuple<const std::int32_t*, std::int32_t, std::int32_t> Of(std::int32_t v) const {
    const auto& list = FLists[std::size_t(v) >> FShift];
    const std::int32_t next = v + 1;
    const bool last = (next & ((std::int32_t(1) << FShift) - 1)) == 0 || next == FCount;
    return {list.data(), FStart[std::size_t(v)], last ? std::int32_t(list.size()) : FStart[std::size_t(next)]};
  }

private:
  // A range holds at least as many formulas as make a large workspace, and the ranges are few
  // enough to cost little to hand out.
  static constexpr std::int64_t kMostRanges = 32;
  std::int32_t FCount;
  unsigned FShift = 12;
  std::vector<std::int32_t> FStart; // the place of each formula's first edge in its range's list
  std::vector<std::vector<std::int32_t>> FLists;
};

// A node's edges being walked: a formula's from its range's list, a block node's are the cells
// of its block.
struct TEdges {
  const std::int32_t* Targets;
  std::int32_t Edge, End;
};

// Levels found range after range while other ranges' edges are still being found: a range's once
// its edges and the levels of every range before it are in, by whichever thread brings in the
// later of the two. A formula's level is one more than the highest of the nodes it reads (0 when
// none), a block node's the highest of its cells'. This holds while every edge leads back to a
// lower id, as when formulas come after what they read and no circle is; the first edge that does
// not stops it (the levels are then found by a walk of the whole graph).
class TLevelsByRange {
public:
  // Level: -1 for every node, and 0 for each formula as its range's edges come in.
  TLevelsByRange(const TForwardEdges& edges, const std::vector<const std::pair<int, std::int32_t>*>& blocks,
                 std::vector<std::int32_t>& level)
      : FEdges(edges), FBlocks(blocks), FLevel(level), FWaits(new std::atomic<int>[edges.Ranges()]) {
    for (std::size_t r = 0; r < edges.Ranges(); ++r) FWaits[r].store(r == 0 ? 1 : 2, std::memory_order_relaxed);
  }
  // The edges of range r are in.
  void EdgesIn(std::size_t r) {
    for (; r < FEdges.Ranges() && FWaits[r].fetch_sub(1, std::memory_order_acq_rel) == 1; ++r) {
      if (!Find(r)) return;
      ++FDone;
    }
  }
  // Whether every range got its levels (once all edges are in).
  bool Found() const { return FDone == FEdges.Ranges(); }

private:
  bool Find(std::size_t r) {
    const std::int32_t n = std::int32_t(FLevel.size() - FBlocks.size());
    for (std::int32_t id = FEdges.RangeBegin(r), end = FEdges.RangeEnd(r); id < end; ++id) {
      if (FLevel[std::size_t(id)] < 0) continue; // no formula
      const auto [targets, first, last] = FEdges.Of(id);
      std::int32_t top = -1;
      for (std::int32_t e = first; e < last; ++e) {
        const std::int32_t t = targets[e];
        if (t >= n) {
          std::int32_t& block = FLevel[std::size_t(t)];
          if (block < 0) {
            block = 0;
            for (std::ptrdiff_t i = 0; i < kBlock; ++i) {
              const std::int32_t cell = FBlocks[std::size_t(t - n)][i].second;
              if (cell >= id) return false;
              block = std::max(block, FLevel[std::size_t(cell)]);
            }
          }
          top = std::max(top, block);
        } else {
          if (t >= id) return false;
          top = std::max(top, FLevel[std::size_t(t)]);
        }
      }
      FLevel[std::size_t(id)] = top + 1;
    }
    return true;
  }

  const TForwardEdges& FEdges;
  const std::vector<const std::pair<int, std::int32_t>*>& FBlocks;
  std::vector<std::int32_t>& FLevel;
  std::unique_ptr<std::atomic<int>[]> FWaits; // per range: its edges, the levels before it
  std::size_t FDone = 0;                      // ranges with their levels, changed by one thread at a time
};

// The level of every node when the graph has no circle (false when it has one): a formula's is
// one more than the highest of the nodes it reads (0 when none), a block node's the highest of
// its cells'. Depth first from each formula in id order, without recursion.
template <class E, class T>
bool FindLevels(const std::vector<TFormulaCell>& formulas, std::int32_t nodes, E edgesOf, T target,
                std::vector<std::int32_t>& level) {
  constexpr std::int32_t kNew = -1, kOpen = -2; // not met yet; being walked
  const std::int32_t n = std::int32_t(formulas.size());
  level.assign(std::size_t(nodes), kNew);
  struct TFrame {
    std::int32_t Node, Level;
    TEdges Edges;
  };
  std::vector<TFrame> call;
  for (std::int32_t root = 0; root < n; ++root) {
    if (!formulas[root].Formula || level[root] != kNew) continue;
    level[root] = kOpen;
    call.push_back({root, -1, edgesOf(root)});
    while (!call.empty()) {
      TFrame& f = call.back();
      if (f.Edges.Edge < f.Edges.End) {
        const std::int32_t w = target(f.Node, f.Edges);
        ++f.Edges.Edge;
        const std::int32_t lw = level[w];
        if (lw >= 0) {
          f.Level = std::max(f.Level, lw);
        } else if (lw == kNew) {
          level[w] = kOpen;
          call.push_back({w, w < n ? -1 : 0, edgesOf(w)});
        } else {
          return false; // a node being walked reads itself through w
        }
        continue;
      }
      const std::int32_t done = f.Node, l = done < n ? f.Level + 1 : f.Level;
      call.pop_back();
      level[done] = l;
      if (!call.empty()) call.back().Level = std::max(call.back().Level, l);
    }
  }
  return true;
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

  // Who reads each cell is found on a thread of its own while the order is found here and on the
  // worker threads; it only reads the formulas' texts and places, which nothing changes meanwhile.
  // It walks the formulas once: more threads would each walk them all again.
  const int workers = GraphThreads(n);
  const bool parallel = workers > 1;
  std::vector<const TSheet*> sheets;
  for (int b = 0; b < space.BookCount(); ++b)
    for (int s = 1; s <= space.Book(b).SheetCount(); ++s) sheets.push_back(&space.Book(b).Sheet(s));
  std::future<void> readersFound;
  if (readers && parallel)
    readersFound = std::async(std::launch::async,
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
      // Written only when they change: a table left clean is not written back.
      if (fc.Flags & kFormulaExternalReaders) fc.Flags &= ~kFormulaExternalReaders;
      if (fc.Cycle != -1) fc.Cycle = -1;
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

  // Forward edges (formula -> formulas and block nodes it reads), range of ids by range on the
  // worker threads.
  TForwardEdges edges(n);
  const bool levels = n >= kParallelFormulas; // large books are computed level by level
  std::vector<std::int32_t> level(levels ? std::size_t(nodes) : 0, -1);
  TLevelsByRange byRange(edges, blocks, level);
  std::vector<std::vector<std::int32_t>> volatiles(edges.Ranges());
  // Room for a few edges a formula, taken here: threads sharing one heap wait on its lock whenever
  // one of them grows a list, and threads with heaps of their own would each take fresh pages.
  for (std::size_t r = 0; r < edges.Ranges(); ++r)
    edges.List(r).reserve(std::size_t(edges.RangeEnd(r) - edges.RangeBegin(r)) * 4);
  auto walk = [&](std::size_t r) {
    // Filled here and moved back at the end: the lists side by side would share cache lines.
    std::vector<std::int32_t> list = std::move(edges.List(r));
    std::vector<std::int32_t> volatileIds;
    TExternalMarks external(formulas);
    // The columns of the last few sheets read (a formula's references go back and forth between
    // two or three); null for a sheet without formulas.
    struct TRecent {
      const TSheet* Sheet = nullptr;
      TSheetColumns* Cols = nullptr;
    };
    std::array<TRecent, 4> recent{};
    std::size_t replace = 0;
    auto columnsOf = [&](const TSheet* sheet) {
      for (const TRecent& x : recent)
        if (x.Sheet == sheet) return x.Cols;
      const auto it = byColumn.find(sheet);
      TSheetColumns* cols = it == byColumn.end() ? nullptr : &it->second;
      recent[replace++ % recent.size()] = {sheet, cols};
      return cols;
    };
    const std::int32_t end = edges.RangeEnd(r);
    for (std::int32_t id = edges.RangeBegin(r); id < end; ++id) {
      edges.SetStart(id, list.size());
      const TFormulaCell& fc = formulas[id];
      if (!fc.Formula) continue;
      if (levels) level[std::size_t(id)] = 0;
      if (fc.Formula->Flags & (kFormulaVolatile | kFormulaDynamic)) volatileIds.push_back(id);
      TWorkbook* myBook = &fc.Sheet->Book();
      ForEachPrecedent(fc, [&](TSheet* sheet, const TArea& area) {
        const bool fromOther = &sheet->Book() != myBook; // the formulas found all belong to sheet
        // The formula cells of the area from the columns' lists, which are at hand, rather than
        // from the cells' slots, which are not.
        TSheetColumns* cols = columnsOf(sheet);
        if (!cols) return;
        const int c2 = std::min(area.Col2, int(cols->size()));
        for (int c = std::max(area.Col1, 1); c <= c2; ++c) {
          const TColumnCells& column = (*cols)[c - 1];
          const auto& v = column.Cells;
          if (v.empty()) continue;
          if (area.Row1 == area.Row2) { // a row of the column: its cell, if a formula is there
            const std::size_t i = column.From(area.Row1);
            if (i == v.size() || v[i].first != area.Row1) continue;
            if (fromOther) external.Mark(column, i, i + 1);
            list.push_back(v[i].second);
            continue;
          }
          const std::size_t i0 = column.From(area.Row1);
          const std::size_t i1 = area.Row2 >= v.back().first ? v.size() : column.From(area.Row2 + 1);
          if (fromOther && i0 < i1) external.Mark(column, i0, i1);
          // Whole blocks inside [i0, i1) as block nodes, the cells before and after one by one.
          const std::size_t b0 = (i0 + kBlock - 1) / kBlock, b1 = i1 / kBlock;
          std::size_t i = i0;
          if (b0 < b1) {
            for (; i < b0 * kBlock; ++i) list.push_back(v[i].second);
            for (std::size_t b = b0; b < b1; ++b) list.push_back(n + column.FirstBlock + std::int32_t(b));
            i = b1 * kBlock;
          }
          for (; i < i1; ++i) list.push_back(v[i].second);
        }
      });
    }
    edges.List(r) = std::move(list);
    volatiles[r] = std::move(volatileIds);
    if (levels) byRange.EdgesIn(r);
  };
  if (edges.Ranges() > 1) ForEachOnWorkers(edges.Ranges(), walk);
  else if (n > 0) walk(0);
  for (const auto& ids : volatiles) FVolatile.insert(FVolatile.end(), ids.begin(), ids.end());

  auto edgesOf = [&](std::int32_t v) -> TEdges {
    if (v >= n) return {nullptr, 0, std::int32_t(kBlock)};
    const auto [list, first, last] = edges.Of(v);
    return {list, first, last};
  };
  auto target = [&](std::int32_t v, const TEdges& e) { return v < n ? e.Targets[e.Edge] : blocks[v - n][e.Edge].second; };

  // Without circles the order is the formulas level by level, each level by id: no components to
  // find. The places of each range's formulas are counted on the workers, then filled there.
  if (levels && (byRange.Found() || FindLevels(formulas, nodes, edgesOf, target, level))) {
    std::vector<std::vector<std::int32_t>> places(edges.Ranges()); // by level
    ForEachOnWorkers(edges.Ranges(), [&](std::size_t r) {
      const std::int32_t begin = edges.RangeBegin(r), end = edges.RangeEnd(r);
      std::int32_t top = -1;
      for (std::int32_t id = begin; id < end; ++id) top = std::max(top, level[std::size_t(id)]);
      std::vector<std::int32_t> count(std::size_t(top + 1), 0); // taken once, as the lists above
      for (std::int32_t id = begin; id < end; ++id)
        if (const std::int32_t l = level[std::size_t(id)]; l >= 0) ++count[std::size_t(l)];
      places[r] = std::move(count);
    });
    std::size_t top = 0;
    for (const auto& count : places) top = std::max(top, count.size());
    FLevelStarts.assign(top + 1, 0);
    for (const auto& count : places)
      for (std::size_t l = 0; l < count.size(); ++l) FLevelStarts[l + 1] += count[l];
    for (std::size_t l = 1; l < FLevelStarts.size(); ++l) FLevelStarts[l] += FLevelStarts[l - 1];
    std::vector<std::int32_t> next(FLevelStarts.begin(), FLevelStarts.end() - 1);
    for (auto& count : places)
      for (std::size_t l = 0; l < count.size(); ++l) next[l] += std::exchange(count[l], next[l]);
    FOrder.resize(std::size_t(FLevelStarts.back()));
    ForEachOnWorkers(edges.Ranges(), [&](std::size_t r) {
      std::vector<std::int32_t>& at = places[r];
      for (std::int32_t id = edges.RangeBegin(r), end = edges.RangeEnd(r); id < end; ++id)
        if (const std::int32_t l = level[std::size_t(id)]; l >= 0) {
          const std::int32_t place = at[std::size_t(l)]++;
          FOrder[std::size_t(place)] = id;
          formulas[id].Rank = std::uint32_t(place);
        }
    });
  } else {
    level.clear();
    level.shrink_to_fit();
    components::FindComponents(formulas, nodes, edgesOf, target, FOrder, FCycles);
  }
  if (readersFound.valid()) readersFound.get();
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
