#include "main/analysis/RowMasking.h"

#include "main/analysis/ValuationSheets.h"
#include "main/dossier/DisplayProfileStep.h"
#include "main/shell/AnalysisTools.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/document/TitleBlock.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/messages/ZelvaneError.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"

#include <utility>

namespace zelvane::analysis {

namespace {

// Sets the bulk-update flag for a scope, restoring what it was.
class TBulkUpdate {
public:
  TBulkUpdate() : FWas(std::exchange(app::ShellFlags().BulkUpdateInProgress, true)) {}
  ~TBulkUpdate() { app::ShellFlags().BulkUpdateInProgress = FWas; }

private:
  bool FWas;
};

// The last list made on the history sheet follows the rows just masked (normal layout only).
void MoveHistoryList() {
  if (!shared::Modules().HistoryModule || !shared::Modules().NormalHistory || !HistoryLastList()) return;
  if (const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory)) MoveHistoryLastList(*history);
}

} // namespace

int& MaskingThreshold() {
  static int threshold = 0;
  return threshold;
}

int ThresholdFor(bool inhibited, bool developerMode) { return !inhibited ? 0 : developerMode ? dossier::kDeveloperThreshold : -2; }

void ApplyRowMaskingToBook(int kind, int sheet, int levelColumn) {
  try {
    dossier::MaskRowsOfBook(kind, sheet, levelColumn, MaskingThreshold());
  } catch (const app::EFichierNonCharge&) {
    // a book that is not loaded keeps its rows
  }
}

void ApplyRowMasking(bool inhibited) {
  {
    TBulkUpdate bulk;
    MaskingThreshold() = ThresholdFor(inhibited, app::ShellFlags().DeveloperMode);
    for (const dossier::TMaskedBook& b : dossier::kMaskedBooks) {
      ApplyRowMaskingToBook(b.Kind, b.Sheet, b.LevelColumn);
      if (b.Kind == 1) MoveHistoryList();
    }
    if (shared::Modules().ValuationModule && app::ChildForms()[shared::ckValuation]) app::AnalysisTools().ApplyEvaluationRowMasking();
    app::RefitTitleBlocks(); // the masking shows again the empty title rows the windows hid
  }
  app::AnalysisTools().FillGoToTree();
}

int RowAfterVisibleRows(const sheet::TBook& book, int activeRow) {
  const int last = book.LastRow();
  const int limit = std::max(last, activeRow) + 3;
  int row = activeRow, visible = 0;
  while (visible < 3 && row <= limit) {
    if (!book.RowHidden(row)) ++visible;
    ++row;
  }
  if (activeRow < last)
    while (row < last && book.RowHidden(row)) ++row;
  return row;
}

} // namespace zelvane::analysis
