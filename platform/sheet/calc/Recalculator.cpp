#include "platform/sheet/calc/Recalculator.h"

#include "platform/sheet/calc/DependencyGraph.h"
#include "platform/sheet/formula/Formula.h"

#include <cmath>

namespace zelvane::sheet {

namespace {

constexpr int kMaxDemandDepth = 64;
constexpr int kMaxDemandNesting = kMaxEvalDepth / 2; // evaluation nesting beyond which cells are read as they stand
constexpr int kMaxRounds = 4;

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
  if (!FSpace.FStructureStale && !FSpace.FEditedFormulas.empty()) {
    if (!FSpace.FGraph->Update(FSpace, FSpace.FEditedFormulas)) FSpace.FStructureStale = true;
    FSpace.FEditedFormulas.clear();
  }
  if (FSpace.FStructureStale) {
    FSpace.FEditedFormulas.clear();
    FSpace.ResolveLinks();
    FSpace.FGraph->Build(FSpace);
    FSpace.FStructureStale = false;
    // After a load the tables stay as they are for long: no room left over from growing.
    auto& table = FSpace.FFormulas;
    if (table.capacity() > table.size() + table.size() / 4) table.shrink_to_fit();
    for (int b = 0; b < FSpace.BookCount(); ++b)
      for (int s = 1; s <= FSpace.Book(b).SheetCount(); ++s) FSpace.Book(b).Sheet(s).ShrinkToFit();
  }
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
  const TDependencyGraph& graph = *FSpace.FGraph;
  while (!queue.empty()) {
    const TCellRef c = queue.back();
    queue.pop_back();
    graph.ForEachDependent(c.Sheet, c.Row, c.Col, [&](std::int32_t id) {
      TFormulaCell& fc = FSpace.FFormulas[id];
      if (!fc.Formula) return;
      const TCellSlot* s = fc.Sheet->Slot(fc.Row, fc.Col);
      if (!s || (s->Flags & kSlotDirty)) return;
      FSpace.MarkDirty(id);
      queue.push_back({fc.Sheet, fc.Row, fc.Col});
    });
  }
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
  TFormulaCell& after = FSpace.FFormulas[id];
  after.Flags &= ~kFormulaComputing;
  TCellSlot* slot = after.Sheet->MutableSlot(after.Row, after.Col);
  slot->Flags &= ~kSlotDirty;
  ++FResult.Evaluated;
  if (SameValue(*after.Sheet, *slot, v)) return false;
  after.Sheet->StoreValue(*slot, v);
  if (after.Flags & kFormulaExternalReaders) {
    // Readers in other books may have been computed already: they wait again.
    FSpace.FPendingChanges.push_back({after.Sheet, after.Row, after.Col});
    Propagate();
  }
  return true;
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
    }
    return;
  }
  for (int k = 0; k < maxIter; ++k) {
    double delta = 0;
    for (std::int32_t id : members) {
      TFormulaCell& fc = FSpace.FFormulas[id];
      const double before = fc.Sheet->Number(fc.Row, fc.Col);
      const bool wasNumber = fc.Sheet->Value(fc.Row, fc.Col).IsNumber();
      fc.Sheet->MutableSlot(fc.Row, fc.Col)->Flags |= kSlotDirty;
      if (EvaluateOne(id)) {
        const TFormulaCell& now = FSpace.FFormulas[id];
        delta = wasNumber && now.Sheet->Value(now.Row, now.Col).IsNumber()
                    ? std::max(delta, std::fabs(now.Sheet->Number(now.Row, now.Col) - before))
                    : 1e300;
      }
    }
    if (delta < maxChange) break;
  }
}

TRecalcResult TRecalculator::Run(TWorkbook* scope, bool full) {
  FScope = scope;
  Prepare();
  if (full) {
    // Everything waits; the order below is walked whole, so the waiting lists are not needed.
    for (std::size_t i = 0; i < FSpace.FFormulas.size(); ++i) {
      const TFormulaCell& fc = FSpace.FFormulas[i];
      if (fc.Formula && InScope(fc)) fc.Sheet->MutableSlot(fc.Row, fc.Col)->Flags |= kSlotDirty;
    }
    for (auto& [book, list] : FSpace.FDirty)
      if (!FScope || book == FScope) list.clear();
    FFull = true;
  }
  for (std::int32_t id : FSpace.FGraph->Volatile())
    if (InScope(FSpace.FFormulas[id])) FSpace.Invalidate(id);
  Propagate();
  for (int round = 0; round < kMaxRounds; ++round) {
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

} // namespace zelvane::sheet
