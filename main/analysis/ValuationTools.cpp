/*
 * The program's entries for the valuation and history books. Each finds its book (the window's
 * book for the objects and the tree, the registered valuation book for the heights and the
 * masking) and checks the modules and options. It raises the definitions window's busy mark for
 * the work and calls the routines of `ValuationSheets`. It then puts back the sheet that was
 * active, when that sheet number is still within the book.
 */
#include "main/analysis/ValuationTools.h"

#include "main/analysis/RowMasking.h"
#include "main/analysis/ValuationSheets.h"
#include "main/dossier/XmlZelvane.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/document/ValuationViews.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <QDebug>

#include <exception>
#include <utility>

namespace zelvane::analysis {

namespace {

// Raises the definitions window's busy mark for a scope.
class TBusyScope {
public:
  // `FWas` keeps the mark's earlier value, so a nested scope gives it back rather than clearing
  // it; with no mark function set, nothing is raised or restored.
  TBusyScope() : FMark(DefinitionsBusyMark() ? DefinitionsBusyMark()() : nullptr), FWas(FMark && *FMark) {
    if (FMark) *FMark = true;
  }
  ~TBusyScope() {
    if (FMark) *FMark = FWas;
  }

private:
  bool* FMark;
  bool FWas;
};

// `kind` indexes the child windows; null when no window of that kind is open.
sheet::TBook* WindowBook(int kind) {
  app::TMDIChildForm* window = app::ChildForms()[std::size_t(kind)];
  return window ? window->Book() : nullptr;
}

} // namespace

// Set from outside; while it is empty, `TBusyScope` does nothing.
std::function<bool*()>& DefinitionsBusyMark() {
  static std::function<bool*()> mark;
  return mark;
}

// The history part runs whatever `historyOnly` says; `historyOnly` only stops the valuation part.
void CreateSheetObjects(bool historyOnly) {
  if (sheet::TBook* history = WindowBook(shared::ckHistory);
      history && shared::Modules().NormalHistory && dossier::ActiveLoadOptions().HistoryDropDowns && history->NumSheets() >= 1) {
    const int sheet = history->Sheet();
    const QString selection = history->Selection();
    // An error while making the lists is logged, and the sheet and selection are still put back; a
    // failure while putting them back is ignored.
    try {
      history->SetSheet(1);
      MakeDropDowns(*history, kHistorySizing);
    } catch (const std::exception& e) {
      qDebug().noquote() << QStringLiteral("CreateSheetObjects (history): %1").arg(QString::fromUtf8(e.what()));
    }
    try {
      history->SetSheet(sheet);
      history->SetSelection(selection);
    } catch (const std::exception&) {
    }
  }
  if (historyOnly) return;
  sheet::TBook* valuation = WindowBook(shared::ckValuation);
  if (!valuation) return;
  TBusyScope busy;
  const int sheet = valuation->Sheet();
  CreateValuationObjects(*valuation);
  FillValuationViewTable(*valuation);
  if (sheet >= 1 && sheet <= valuation->NumSheets()) valuation->SetSheet(sheet);
}

void ApplyEvaluationRowHeights(bool autoHeights) {
  if (!autoHeights || !shared::Modules().ValuationModule) return;
  const shared::TBookRef valuation = shared::GetBookByIndex(shared::biValuation);
  if (!valuation) return;
  // Selection events are off for the work and get their earlier value back at the end; the catch
  // below keeps a failing height from skipping that.
  const bool events = std::exchange(app::ShellFlags().SelectionEvents, false);
  TBusyScope busy;
  const int sheet = valuation->Sheet();
  try {
    analysis::ApplyEvaluationRowHeights(*valuation);
  } catch (const std::exception& e) {
    qDebug().noquote() << QStringLiteral("ApplyEvaluationRowHeights: %1").arg(QString::fromUtf8(e.what()));
  }
  if (sheet >= 1 && sheet <= valuation->NumSheets()) valuation->SetSheet(sheet);
  app::ShellFlags().SelectionEvents = events;
}

void ApplyEvaluationRowMasking() {
  if (!shared::Modules().ValuationModule) return;
  const shared::TBookRef valuation = shared::GetBookByIndex(shared::biValuation);
  if (!valuation) return;
  // The book is recalculated three times before the column-31 levels are read for the masking.
  for (int i = 0; i < 3; ++i) shared::RecalcValuationBook();
  TBusyScope busy;
  const int sheet = valuation->Sheet();
  analysis::ApplyEvaluationRowMasking(*valuation, MaskingThreshold());
  if (sheet >= 1 && sheet <= valuation->NumSheets()) valuation->SetSheet(sheet);
}

void FitValuationWindowTitleRows() {
  // A row the recalculation filled or emptied under the title.
  const shared::TBookRef valuation = shared::GetBookByIndex(shared::biValuation);
  if (!valuation) return;
  // Only when the window has its view book and developer mode is off.
  if (app::TMDIChildForm* window = app::ChildForms()[shared::ckValuation]; window && window->F1Book() && !app::ShellFlags().DeveloperMode)
    app::FitValuationTitleRows(*window->F1Book(), *valuation);
}

void FillValuationTree(std::vector<app::TTreeTitle>& titles) {
  sheet::TBook* valuation = WindowBook(shared::ckValuation);
  if (!valuation) return;
  TBusyScope busy;
  const int sheet = valuation->Sheet();
  analysis::FillValuationTree(*valuation, titles);
  if (sheet >= 1 && sheet <= valuation->NumSheets()) valuation->SetSheet(sheet);
}

} // namespace zelvane::analysis
