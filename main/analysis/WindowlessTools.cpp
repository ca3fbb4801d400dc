#include "main/analysis/WindowlessTools.h"

#include "main/analysis/RowMasking.h"
#include "main/analysis/ValuationTools.h"
#include "main/shell/AnalysisTools.h"

namespace zelvane::analysis {

void InstallWindowlessTools() {
  app::IAnalysisTools& tools = app::AnalysisTools();
  // Without the main window's marks: masking not inhibited, no automatic valuation row heights.
  tools.ApplyRowMasking = [] { ApplyRowMasking(false); };
  tools.ApplyEvaluationRowHeights = [] { ApplyEvaluationRowHeights(false); };
  tools.ApplyEvaluationRowMasking = [] { ApplyEvaluationRowMasking(); };
  tools.FillValuationTree = [](std::vector<app::TTreeTitle>& titles) { FillValuationTree(titles); };
  tools.CreateSheetObjects = [](bool historyOnly) { CreateSheetObjects(historyOnly); };
}

} // namespace zelvane::analysis
