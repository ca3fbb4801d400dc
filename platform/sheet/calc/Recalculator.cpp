#include "platform/sheet/calc/Recalculator.h"

#include "platform/sheet/calc/DependencyGraph.h"
#include "platform/sheet/core/WorkerThreads.h"
#include "platform/sheet/formula/Formula.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include <cmath>

namespace zelvane::sheet {

namespace {

constexpr int kMaxDemandDepth = 64;
constexpr int kMaxDemandNesting = kMaxEvalDepth / 2; // evaluation nesting beyond which cells are read as they stand
constexpr int kMaxRounds = 4;
constexpr int kMaxEvalThreads = 4;            // beyond, threads mostly wait on fresh memory
constexpr std::size_t kParallelLevel = 2048;  // smaller levels are computed on the calling thread
constexpr std::size_t kChunk = 256;           // formulas a thread takes at a time

bool SameValue(const TSheet& sheet, const TCellSlot& s, const TValue& v) {
  if (s.Kind != v.Kind()) return false;
  switch (s.Kind) {
  case TValueKind::Empty: return true;
  case TValueKind::Number:
  case TValueKind::Boolean: return s.Number == v.AsNumber();
  case TValueKind::Error: return s.Error == v.AsError();
  case TValueKind::Text: return sheet.SlotValue(s).AsText() == v.AsText();
  }
  return false;
}

} // namespace

TRecalculator::TRecalculator(TWorkspace& space) : FSpace(space) {
  FHook = [this](std::int32_t id) { OnDemand(id); };
}

void TRecalculator::Prepare() {
  bool built = FSpace.TakeStructureAside(!(FFull && !FScope));
  if (!FSpace.FStructureStale && !FSpace.FEditedFormulas.empty()) {
    if (!FSpace.FGraph->Update(FSpace, FSpace.FEditedFormulas)) FSpace.FStructureStale = true;
    FSpace.FEditedFormulas.clear();
  }
  if (FSpace.FStructureStale) {
    FSpace.FEditedFormulas.clear();
    FSpace.ResolveLinks();
    FSpace.FGraph->Build(FSpace, !(FFull && !FScope));
    FSpace.FStructureStale = false;
    built = true;
  }
  if (built) {
    // After a load the tables stay as they are for long: no room left over from growing.
    auto& table = FSpace.FFormulas;
    if (table.capacity() > table.size() + table.size() / 4) table.shrink_to_fit();
    for (int b = 0; b < FSpace.BookCount(); ++b)
      for (int s = 1; s <= FSpace.Book(b).SheetCount(); ++s) FSpace.Book(b).Sheet(s).ShrinkToFit();
  }
  // Every formula of every book is computed anyway: nothing to mark.
  if (FFull && !FScope) FSpace.FEverythingWaits = FSpace.FNamesChanged = false;
  if (FSpace.FEverythingWaits) {
    FSpace.FEverythingWaits = false;
    for (std::size_t i = 0; i < FSpace.FFormulas.size(); ++i)
      if (FSpace.FFormulas[i].Formula) FSpace.MarkDirty(std::int32_t(i));
  }
  if (FSpace.FNamesChanged) {
    FSpace.FNamesChanged = false;
    for (std::size_t i = 0; i < FSpace.FFormulas.size(); ++i) {
      const TFormulaCell& fc = FSpace.FFormulas[i];
      if (fc.Formula && (fc.Formula->Flags & kFormulaUsesNames)) FSpace.Invalidate(std::int32_t(i));
    }
  }
}

// Everything that reads a changed cell waits, and what reads those, across books.
void TRecalculator::Propagate() {
  auto& queue = FSpace.FPendingChanges;
  if (queue.empty()) return;
  const TDependencyGraph& graph = *FSpace.FGraph;
  if (FKnownWaiting.size() < FSpace.FFormulas.size()) FKnownWaiting.resize(FSpace.FFormulas.size(), 0);
  auto offer = [&](std::int32_t id) {
    // A reader already known to wait stops the walk without a look at its cell.
    char& known = FKnownWaiting[std::size_t(id)];
    if (known) return;
    known = kKnown; // it waits from here on, or is no formula at all
    TFormulaCell& fc = FSpace.FFormulas[id];
    if (!fc.Formula) return;
    const TCellSlot* s = fc.Sheet->Slot(fc.Row, fc.Col);
    if (!s || (s->Flags & kSlotDirty)) return;
    FSpace.MarkDirty(id);
    queue.push_back({fc.Sheet, fc.Row, fc.Col});
  };
  while (!queue.empty()) {
    const TCellRef c = queue.back();
    queue.pop_back();
    graph.ForEachDependent(c.Sheet, c.Row, c.Col, offer,
                           [&](const TDependencyGraph::TIntervals& column) { OfferIntervals(column, c.Row, offer); });
  }
}

// Hundreds of formulas may read a whole column of another book (lookups), changed cell after
// cell: once all of them are known to wait, the column's next changes skip the list.
template <class F> void TRecalculator::OfferIntervals(const TDependencyGraph::TIntervals& column, int row, F offer) {
  constexpr std::size_t kLongList = 64, kMaxKnownLists = 32;
  const bool isLong = column.size() >= kLongList;
  if (isLong && std::find(FKnownLists.begin(), FKnownLists.end(), &column) != FKnownLists.end()) return;
  for (const auto& i : column)
    if (row >= i.Row1 && row <= i.Row2) offer(i.Id);
  if (!isLong || FKnownLists.size() >= kMaxKnownLists) return;
  for (const auto& i : column)
    if (!(FKnownWaiting[std::size_t(i.Id)] & kKnown)) return;
  for (const auto& i : column) FKnownWaiting[std::size_t(i.Id)] |= kInKnownList;
  FKnownLists.push_back(&column);
}

void TRecalculator::ForgetKnownLists() {
  for (const TDependencyGraph::TIntervals* column : FKnownLists)
    for (const auto& i : *column) FKnownWaiting[std::size_t(i.Id)] &= ~kInKnownList;
  FKnownLists.clear();
}

bool TRecalculator::IsWaiting(std::int32_t id) const {
  const TFormulaCell& fc = FSpace.FFormulas[id];
  if (!fc.Formula) return false;
  const TCellSlot* s = fc.Sheet->Slot(fc.Row, fc.Col);
  return s && s->Formula == id && (s->Flags & kSlotDirty);
}

std::vector<std::int32_t> TRecalculator::TakeWaiting() {
  std::vector<std::int32_t> ids;
  for (auto& [book, list] : FSpace.FDirty) {
    if (FScope && book != FScope) continue;
    for (std::int32_t id : list)
      if (IsWaiting(id) && InScope(FSpace.FFormulas[id])) ids.push_back(id);
    list.clear();
  }
  const auto& order = FSpace.FGraph->Order();
  if (FFull && !FScope) {
    FFull = false;
    return order;
  }
  if (FFull || ids.size() * 4 > order.size()) {
    FFull = false;
    // Most of the work: walk the whole order instead of sorting.
    ids.clear();
    for (std::int32_t id : order)
      if (IsWaiting(id) && InScope(FSpace.FFormulas[id])) ids.push_back(id);
  } else {
    std::sort(ids.begin(), ids.end(), [&](std::int32_t a, std::int32_t b) {
      return FSpace.FFormulas[a].Rank < FSpace.FFormulas[b].Rank;
    });
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  }
  return ids;
}

bool TRecalculator::EvaluateOne(std::int32_t id) {
  TFormulaCell& fc = FSpace.FFormulas[id];
  if (fc.Flags & kFormulaComputing) return false;
  if (!(fc.Sheet->Slot(fc.Row, fc.Col)->Flags & kSlotDirty)) return false;
  fc.Flags |= kFormulaComputing;
  TEvaluator ev(FSpace, *fc.Sheet, fc.Row, fc.Col);
  ev.SetDemandHook(&FHook);
  ev.SetDepthCounter(&FEvalDepth);
  const TValue v = ev.Evaluate(*fc.Formula);
  FSpace.FFormulas[id].Flags &= ~kFormulaComputing;
  return Store(id, v);
}

bool TRecalculator::Store(std::int32_t id, const TValue& v) {
  const TFormulaCell& fc = FSpace.FFormulas[id];
  TCellSlot* slot = fc.Sheet->MutableSlot(fc.Row, fc.Col);
  slot->Flags &= ~kSlotDirty;
  StopsWaiting(id);
  ++FResult.Evaluated;
  if (SameValue(*fc.Sheet, *slot, v)) return false;
  fc.Sheet->StoreValue(*slot, v);
  ++FSpace.FContentStamp;
  if (fc.Flags & kFormulaExternalReaders) {
    // Readers in other books may have been computed already: they wait again.
    FSpace.FPendingChanges.push_back({fc.Sheet, fc.Row, fc.Col});
    Propagate();
  }
  return true;
}

// What one thread did of a level: the values it stored, and what it left to the calling thread.
struct TRecalculator::TShare {
  std::vector<std::int32_t> Left;                      // formulas to compute on the calling thread
  std::vector<std::pair<std::int32_t, TValue>> Values; // values to store there (texts)
  std::vector<std::int32_t> Changed;                   // changed values read from other books
  std::size_t Evaluated = 0;
  bool Demanded = false; // the formula read a cell still waiting
  TEvaluator::TDemandHook Hook;
  std::exception_ptr Error;
};

void TRecalculator::EvaluateInShare(TShare& share, std::int32_t id) {
  const TFormulaCell& fc = FSpace.FFormulas[id];
  // Names and dynamic references may read anything: such formulas are computed in order.
  if (fc.Formula->Flags & (kFormulaVolatile | kFormulaDynamic | kFormulaUsesNames)) {
    share.Left.push_back(id);
    return;
  }
  TCellSlot* slot = fc.Sheet->MutableSlot(fc.Row, fc.Col);
  if (!(slot->Flags & kSlotDirty)) return; // computed on demand already
  int depth = 0;
  share.Demanded = false;
  TEvaluator ev(FSpace, *fc.Sheet, fc.Row, fc.Col);
  ev.SetDemandHook(&share.Hook);
  ev.SetDepthCounter(&depth);
  const TValue v = ev.Evaluate(*fc.Formula);
  if (share.Demanded) {
    share.Left.push_back(id);
    return;
  }
  // The sheet's texts are stored by the calling thread.
  if (v.IsText() || slot->Kind == TValueKind::Text) {
    share.Values.emplace_back(id, v);
    return;
  }
  slot->Flags &= ~kSlotDirty;
  StopsWaiting(id);
  ++share.Evaluated;
  if (SameValue(*fc.Sheet, *slot, v)) return;
  fc.Sheet->StoreValue(*slot, v);
  if (fc.Flags & kFormulaExternalReaders) share.Changed.push_back(id);
}

void TRecalculator::EvaluateLevels() {
  const auto& order = FSpace.FGraph->Order();
  const auto& starts = FSpace.FGraph->LevelStarts();
  auto& table = FSpace.FFormulas;
  // Threads only for a graph with a level large enough to spread.
  bool anyLarge = false;
  for (std::size_t l = 0; l + 1 < starts.size() && !anyLarge; ++l)
    anyLarge = std::size_t(starts[l + 1] - starts[l]) >= kParallelLevel;
  const int threads = anyLarge ? std::clamp(WorkerThreads(), 1, kMaxEvalThreads) : 1;
  // The kept threads come while the sheets are measured.
  TWorkerTeam team(threads);
  // Sheets find their extent lazily: found here, before threads read it.
  for (int b = 0; b < FSpace.BookCount(); ++b)
    for (int s = 1; s <= FSpace.Book(b).SheetCount(); ++s) {
      FSpace.Book(b).Sheet(s).LastRow();
      FSpace.Book(b).Sheet(s).LastCol();
    }
  std::vector<TShare> shares(static_cast<std::size_t>(threads));
  for (TShare& share : shares) share.Hook = [&share](std::int32_t) { share.Demanded = true; };
  // The level being computed: its formulas are taken a chunk at a time by every thread.
  std::size_t end = 0;
  std::atomic<std::size_t> next{0};
  const std::function<void(int)> work = [&](int member) {
    TShare& share = shares[std::size_t(member)];
    try {
      for (std::size_t k; (k = next.fetch_add(kChunk)) < end;)
        for (std::size_t i = k, e = std::min(end, k + kChunk); i < e; ++i) EvaluateInShare(share, order[i]);
    } catch (...) {
      share.Error = std::current_exception();
      next = end; // the others stop too
    }
  };
  for (std::size_t l = 0; l + 1 < starts.size(); ++l) {
    const std::size_t begin = std::size_t(starts[l]);
    end = std::size_t(starts[l + 1]);
    if (end - begin < kParallelLevel) {
      for (std::size_t i = begin; i < end; ++i) EvaluateOne(order[i]);
      continue;
    }
    ForgetKnownLists(); // the threads clear waiting flags without a look at the lists
    next = begin;
    team.Round(work);
    // What the threads left, in the order's sequence whatever thread had it.
    std::vector<std::pair<std::int32_t, TValue>> values;
    std::vector<std::int32_t> left, changed;
    for (TShare& share : shares) {
      if (share.Error) std::rethrow_exception(share.Error);
      values.insert(values.end(), share.Values.begin(), share.Values.end());
      left.insert(left.end(), share.Left.begin(), share.Left.end());
      changed.insert(changed.end(), share.Changed.begin(), share.Changed.end());
      FResult.Evaluated += share.Evaluated;
      share.Values.clear();
      share.Left.clear();
      share.Changed.clear();
      share.Evaluated = 0;
    }
    auto byRank = [&](std::int32_t a, std::int32_t b) { return table[a].Rank < table[b].Rank; };
    std::sort(values.begin(), values.end(), [&](const auto& a, const auto& b) { return byRank(a.first, b.first); });
    std::sort(left.begin(), left.end(), byRank);
    std::sort(changed.begin(), changed.end(), byRank);
    for (const auto& [id, v] : values) Store(id, v);
    for (std::int32_t id : changed) {
      const TFormulaCell& fc = table[id];
      FSpace.FPendingChanges.push_back({fc.Sheet, fc.Row, fc.Col});
    }
    Propagate();
    for (std::int32_t id : left) EvaluateOne(id);
  }
}

void TRecalculator::OnDemand(std::int32_t id) {
  const TFormulaCell& fc = FSpace.FFormulas[id];
  if (fc.Cycle >= 0 || (fc.Flags & kFormulaComputing) || FDemandDepth >= kMaxDemandDepth ||
      FEvalDepth >= kMaxDemandNesting)
    return;
  ++FDemandDepth;
  EvaluateOne(id);
  --FDemandDepth;
}

void TRecalculator::EvaluateCycle(std::int32_t cycle) {
  const auto& members = FSpace.FGraph->Cycles()[cycle];
  bool iterate = true;
  int maxIter = INT32_MAX;
  double maxChange = 1e300;
  for (std::int32_t id : members) {
    const TWorkbook& b = FSpace.FFormulas[id].Sheet->Book();
    iterate = iterate && b.IterationEnabled();
    maxIter = std::min(maxIter, b.IterationMax());
    maxChange = std::min(maxChange, b.IterationMaxChange());
  }
  if (!iterate) {
    // Reported at the end of the run; the cells keep their values.
    for (std::int32_t id : members) {
      TFormulaCell& fc = FSpace.FFormulas[id];
      fc.Sheet->MutableSlot(fc.Row, fc.Col)->Flags &= ~kSlotDirty;
      StopsWaiting(id);
    }
    return;
  }
  bool changed = false, settled = false;
  for (int k = 0; k < maxIter && !settled; ++k) {
    double delta = 0;
    for (std::int32_t id : members) {
      TFormulaCell& fc = FSpace.FFormulas[id];
      const double before = fc.Sheet->Number(fc.Row, fc.Col);
      const bool wasNumber = fc.Sheet->Value(fc.Row, fc.Col).IsNumber();
      fc.Sheet->MutableSlot(fc.Row, fc.Col)->Flags |= kSlotDirty;
      if (EvaluateOne(id)) {
        changed = true;
        const TFormulaCell& now = FSpace.FFormulas[id];
        delta = wasNumber && now.Sheet->Value(now.Row, now.Col).IsNumber()
                    ? std::max(delta, std::fabs(now.Sheet->Number(now.Row, now.Col) - before))
                    : 1e300;
      }
    }
    settled = delta < maxChange;
  }
  if (changed) {
    // What reads the circle and was computed meanwhile (on demand, from a member's value of a
    // round before) waits again, in this book too; the members themselves do not.
    for (std::int32_t id : members) {
      const TFormulaCell& fc = FSpace.FFormulas[id];
      FSpace.FPendingChanges.push_back({fc.Sheet, fc.Row, fc.Col});
    }
    Propagate();
    for (std::int32_t id : members) {
      TFormulaCell& fc = FSpace.FFormulas[id];
      fc.Sheet->MutableSlot(fc.Row, fc.Col)->Flags &= ~kSlotDirty;
      StopsWaiting(id);
    }
  }
  if (settled) return;
  // Stopped by the limit before it settled: told to the caller, and left waiting at the end of
  // the run so that the next recalculation goes on with it.
  ++FResult.Unsettled;
  FStopped.push_back(cycle);
}

TRecalcResult TRecalculator::Run(TWorkbook* scope, bool full) {
  FScope = scope;
  FFull = full;
  if (full) ++FSpace.FContentStamp; // values stored on the worker threads are not counted
  Prepare();
  if (full) {
    // Everything waits; the order below is walked whole, so the waiting lists are not needed.
    // Pieces of the table side by side: each cell is marked by one of them.
    const auto& table = FSpace.FFormulas;
    constexpr std::size_t kPiece = 16384;
    ForEachOnWorkers((table.size() + kPiece - 1) / kPiece, [&](std::size_t piece) {
      for (std::size_t i = piece * kPiece, e = std::min(table.size(), i + kPiece); i < e; ++i) {
        const TFormulaCell& fc = table[i];
        if (fc.Formula && InScope(fc)) fc.Sheet->MutableSlot(fc.Row, fc.Col)->Flags |= kSlotDirty;
      }
    });
    for (auto& [book, list] : FSpace.FDirty)
      if (!FScope || book == FScope) list.clear();
    FFull = true;
  }
  if (FFull && !FScope) {
    FSpace.FPendingChanges.clear(); // everything waits already
  } else {
    for (std::int32_t id : FSpace.FGraph->Volatile())
      if (InScope(FSpace.FFormulas[id])) FSpace.Invalidate(id);
    Propagate();
  }
  for (int round = 0; round < kMaxRounds; ++round) {
    if (FFull && !FScope && !FSpace.FGraph->LevelStarts().empty()) {
      FFull = false;
      for (auto& [book, list] : FSpace.FDirty) list.clear();
      EvaluateLevels();
      continue;
    }
    std::vector<std::int32_t> ids = TakeWaiting();
    if (ids.empty()) break;
    const std::size_t n = ids.size();
    auto& table = FSpace.FFormulas;
    for (std::size_t k = 0; k < n; ++k) {
      // Fetch ahead what the next formulas will touch: their table entry, then their nodes.
      if (k + 8 < n) __builtin_prefetch(&table[ids[k + 8]]);
      if (k + 4 < n) {
        const TFormulaCell& ahead = table[ids[k + 4]];
        if (ahead.Formula) __builtin_prefetch(ahead.Formula->Nodes.data());
      }
      const std::int32_t id = ids[k];
      const TFormulaCell& fc = table[id];
      if (fc.Cycle >= 0) {
        if (IsWaiting(id)) EvaluateCycle(fc.Cycle);
      } else {
        EvaluateOne(id); // does nothing when it was computed on demand meanwhile
      }
    }
  }
  for (std::int32_t cycle : FStopped)
    for (std::int32_t id : FSpace.FGraph->Cycles()[std::size_t(cycle)]) FSpace.MarkDirty(id);
  // Every circular group of the scope that is not iterated, waiting or not.
  for (const auto& members : FSpace.FGraph->Cycles()) {
    bool inScope = false, iterate = true;
    for (std::int32_t id : members) {
      const TFormulaCell& fc = FSpace.FFormulas[id];
      inScope = inScope || InScope(fc);
      iterate = iterate && fc.Sheet->Book().IterationEnabled();
    }
    if (!inScope || iterate) continue;
    std::vector<TCellRef> cells;
    for (std::int32_t id : members) {
      const TFormulaCell& fc = FSpace.FFormulas[id];
      cells.push_back({fc.Sheet, fc.Row, fc.Col});
    }
    FResult.Cycles.push_back(std::move(cells));
  }
  FSpace.FLastCycles = FResult.Cycles;
  // Lists that grew for a load or a full recalculation give their room back.
  constexpr std::size_t kKeep = 4096;
  if (FSpace.FPendingChanges.capacity() > kKeep) std::vector<TCellRef>().swap(FSpace.FPendingChanges);
  for (auto& [book, list] : FSpace.FDirty)
    if (list.capacity() > kKeep && list.size() < kKeep) list.shrink_to_fit();
  return FResult;
}

bool TRecalculator::RunAllWaiting(const std::vector<const TWorkbook*>& apart) {
  FScope = nullptr;
  FFull = false;
  Prepare();
  const TDependencyGraph& graph = *FSpace.FGraph;
  const auto& table = FSpace.FFormulas;
  for (const TFormulaCell& fc : table)
    if (fc.Formula)
      if (const TCellSlot* s = fc.Sheet->Slot(fc.Row, fc.Col); !s || !(s->Flags & kSlotDirty)) return false;
  // What a circle reads is iterated from the values it finds when its book's turn comes: the
  // members and what reads them, however far, wait for it with their values.
  std::vector<char> kept(table.size(), 0);
  std::vector<std::int32_t> stack;
  for (const auto& members : graph.Cycles())
    for (std::int32_t id : members)
      if (!std::exchange(kept[id], 1)) stack.push_back(id);
  while (!stack.empty()) {
    const TFormulaCell& fc = table[stack.back()];
    stack.pop_back();
    graph.ForEachDependent(fc.Sheet, fc.Row, fc.Col, [&](std::int32_t reader) {
      if (table[reader].Formula && !std::exchange(kept[reader], 1)) stack.push_back(reader);
    });
  }
  // A formula of the books apart that a computed formula reads, directly or through others of
  // them, is computed on demand book after book too; the others keep their values and wait.
  auto isApart = [&](const TFormulaCell& fc) { return std::find(apart.begin(), apart.end(), &fc.Sheet->Book()) != apart.end(); };
  std::vector<char> read(table.size(), 0);
  const auto& order = graph.Order();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const TFormulaCell& fc = table[*it];
    if (!fc.Formula || !isApart(fc) || kept[*it]) continue;
    graph.ForEachDependent(fc.Sheet, fc.Row, fc.Col, [&](std::int32_t reader) {
      if (table[reader].Formula && (read[reader] || !isApart(table[reader]))) read[*it] = 1;
    });
    if (!read[*it]) kept[*it] = 1;
  }
  std::vector<std::pair<std::int32_t, TValue>> values;
  for (std::size_t i = 0; i < table.size(); ++i)
    if (kept[i]) values.emplace_back(std::int32_t(i), table[i].Sheet->SlotValue(*table[i].Sheet->Slot(table[i].Row, table[i].Col)));
  Run(nullptr, true);
  for (const auto& [id, v] : values) {
    const TFormulaCell& fc = table[id];
    TCellSlot* slot = fc.Sheet->MutableSlot(fc.Row, fc.Col);
    if (!SameValue(*fc.Sheet, *slot, v)) fc.Sheet->StoreValue(*slot, v);
    FSpace.MarkDirty(id);
    ++FSpace.FContentStamp;
  }
  FSpace.FLastCycles.clear();
  return true;
}

} // namespace zelvane::sheet
