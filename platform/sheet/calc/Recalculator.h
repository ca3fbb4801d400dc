#pragma once
// One recalculation of a workspace: of one book's waiting formulas, of all, or of everything.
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
  void OnDemand(std::int32_t id);

  TWorkspace& FSpace;
  TWorkbook* FScope = nullptr;
  TRecalcResult FResult;
  TEvaluator::TDemandHook FHook;
  int FDemandDepth = 0;
  int FEvalDepth = 0;
  bool FFull = false;
  // By formula id, set by Propagate: the formula waits (or is none). Whatever clears a cell's
  // waiting flag during the run clears it here too (StopsWaiting).
  std::vector<char> FKnownWaiting;
  void StopsWaiting(std::int32_t id) {
    if (std::size_t(id) < FKnownWaiting.size()) FKnownWaiting[std::size_t(id)] = 0;
  }
};

} // namespace zelvane::sheet
