#pragma once
// The column fitting of the program's document windows: what the fit needs read from the shell,
// the screen and the dossier, and the operation of the window's kind.
#include "main/analysis/ColumnFitting.h"

namespace zelvane::app {
class TMDIChildForm;
}

namespace zelvane::analysis {

// The context of a fit of `window` (or of a view of no window when null): flags, modules, widths.
TFitContext FitContextOf(const app::TMDIChildForm* window, int clientWidth, int controlWidth);
// F3 of a document window: the operation of its kind, in the workspace shown.
void FitDocumentColumns(app::TMDIChildForm& window);
// The annual fit on a view that belongs to no document window.
void FitAnnualView(sheet::view::TBookView& view);

} // namespace zelvane::analysis
