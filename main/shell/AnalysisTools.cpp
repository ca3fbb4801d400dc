#include "main/shell/AnalysisTools.h"

#include "main/shell/document/MDIChildForm.h"
#include "main/shell/messages/DebugTrace.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"

namespace zelvane::app {

namespace {

// Without the tools, F3 still widens a column too narrow for its numbers (they would show "#"). A
// width is the view's business: the dossier stays as it was.
void FitNumberColumns(TMDIChildForm& window) {
  sheet::TBook* book = window.Book();
  if (!book) return;
  const int keep = book->Sheet();
  const bool modified = book->Modified(), events = book->EventsEnabled();
  book->SetEventsEnabled(false);
  if (window.F1Book()) book->SetSheet(window.F1Book()->Sheet());
  if (book->LastRow() > 0 && book->LastCol() > 0) book->AutoFitCols(1, 1, book->LastRow(), book->LastCol(), true, true);
  book->SetSheet(keep);
  book->SetEventsEnabled(events);
  book->SetModified(modified);
  // Its views repainted (through the book: a program without views links no view code here).
  sheet::view::TBookView::RefreshBook(book);
}

} // namespace

IAnalysisTools& AnalysisTools() {
  static IAnalysisTools tools{
      .RunCommand = [](const QString&) { return false; },
      .FitColumns = FitNumberColumns,
      .FitAnnualView = [](sheet::view::TBookView&) { DebugTrace(QStringLiteral("column fitting comes with the analysis tools")); },
      .ApplyRowMasking = [] { DebugTrace(QStringLiteral("ApplyRowMasking: the masking pass is not installed")); },
      .ApplyEvaluationRowMasking = [] { DebugTrace(QStringLiteral("ApplyEvaluationRowMasking: the valuation routines come later")); },
      .FillValuationTree = [](std::vector<TTreeTitle>&) { DebugTrace(QStringLiteral("FillValuationTree: the valuation routines come later")); },
      .FillGoToTree = [] {},
      .GoToPageShown = [](int) {},
      .ListEvaluationErrors = [] { DebugTrace(QStringLiteral("ListEvaluationErrors: the value search window is not installed")); },
      .SelectionChanged = [] {},
      .CommentsWindowCreated = [](QWidget*) { DebugTrace(QStringLiteral("CommentsWindowCreated: the comment library is not installed")); },
      .RefreshDataCheck = [] { DebugTrace(QStringLiteral("RefreshDataCheck: the data check is not installed")); },
      .ApplyEvaluationRowHeights = [] { DebugTrace(QStringLiteral("not available yet: ApplyEvaluationRowHeights")); },
      .CreateSheetObjects = [](bool) { DebugTrace(QStringLiteral("not available yet: CreateSheetObjects")); },
      .ShowMethodUpdate = [] { DebugTrace(QStringLiteral("not available yet: ShowMethodUpdate")); },
      .ShowGoToWindow = [] {},
      .SetGoToWindowVisible = [](bool) {},
  };
  return tools;
}

} // namespace zelvane::app
