#pragma once
// The valuation routines as the program calls them: on the dossier's books, guarded by the
// document windows that exist, the modules and the loading options.
#include "main/shell/AnalysisTools.h"

#include <functional>
#include <vector>

namespace zelvane::analysis {

// The busy mark of the valuation definitions window (null while it does not exist); raised while
// the routines change sheets.
std::function<bool*()>& DefinitionsBusyMark();

// History half (history window, normal layout, option "Créer les listes déroulantes dans histo"):
// the history's lists, errors swallowed; then, unless `historyOnly`, with the valuation window, its
// lists and check boxes and the valuation views.
void CreateSheetObjects(bool historyOnly);
// With the valuation module; `autoHeights` is the main window's row-height box.
void ApplyEvaluationRowHeights(bool autoHeights);
// With the valuation module: three valuation recalculations, then the masking of the 22 sheets at
// the current threshold and the lists' repositioning.
void ApplyEvaluationRowMasking();
// The valuation window's title block fitted again to the rows the masking left (windows only).
void FitValuationWindowTitleRows();
// With the valuation window.
void FillValuationTree(std::vector<app::TTreeTitle>& titles);

} // namespace zelvane::analysis
