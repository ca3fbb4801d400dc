#pragma once
// One recalculation of a workspace: of one book's waiting formulas, of all, or of everything.
#include "platform/sheet/calc/DependencyGraph.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/formula/Evaluator.h"

#include <cstdint>
#include <vector>

namespace zelvane::sheet {

class TRecalculator {
public:
  explicit TRecalculator(TWorkspace& space);
  // Scope null: every book. Full: every formula of the scope, waiting or not.
  TRecalcResult Run(TWorkbook* scope, bool full);
  // See TWorkspace::RecalcAllWaiting.
  bool RunAllWaiting(const std::vector<const TWorkbook*>& apart);

private:
  void Prepare();
  void Propagate();
  bool InScope(const TFormulaCell& fc) const { return !FScope || &fc.Sheet->Book() == FScope; }
  bool IsWaiting(std::int32_t id) const;
  std::vector<std::int32_t> TakeWaiting();
  // Evaluates one formula and stores its value; true when the value changed.
  bool EvaluateOne(std::int32_t id);
  // Stores the value computed for a waiting formula; true when the value changed.
  bool Store(std::int32_t id, const TValue& v);
  // Every formula, level after level of the graph's order; large levels on several threads.
  void EvaluateLevels();
  struct TShare;
  // Computes a formula of a level on any thread, or leaves it in the share for the calling one.
  void EvaluateInShare(TShare& share, std::int32_t id);
  void EvaluateCycle(std::int32_t cycle);
  // The circles the iteration limit stopped before they settled.
  std::vector<std::int32_t> FStopped;
  void OnDemand(std::int32_t id);

  TWorkspace& FSpace;
  TWorkbook* FScope = nullptr;
  TRecalcResult FResult;
  TEvaluator::TDemandHook FHook;
  int FDemandDepth = 0;
  int FEvalDepth = 0;
  bool FFull = false;
  // By formula id, set by Propagate: kKnown, the formula waits (or is none); kInKnownList, it
  // reads through one of FKnownLists too. Whatever clears a cell's waiting flag during the run
  // clears it here too (StopsWaiting).
  static constexpr char kKnown = 1, kInKnownList = 2;
  std::vector<char> FKnownWaiting;
  // Long lists of readers of a column whose every member is known to wait: a change in the column
  // offers them nothing, so they are passed over until one of them stops waiting.
  std::vector<const TDependencyGraph::TIntervals*> FKnownLists;
  void StopsWaiting(std::int32_t id) {
    if (std::size_t(id) >= FKnownWaiting.size()) return;
    if (FKnownWaiting[std::size_t(id)] & kInKnownList) ForgetKnownLists();
    FKnownWaiting[std::size_t(id)] = 0;
  }
  void ForgetKnownLists();
  // Offers the readers of the intervals over row of a column's list (see Propagate).
  template <class F> void OfferIntervals(const TDependencyGraph::TIntervals& column, int row, F offer);
};

} // namespace zelvane::sheet
