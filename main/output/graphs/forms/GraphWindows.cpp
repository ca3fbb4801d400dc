/*
 * Keeps the program's graph windows as a list of guarded pointers, the current graph, and a set of
 * replaceable hooks, each held in a function-local static that is built on first use. The creation
 * functions make a TGraphForm for one of three places. Only the docked kind gets a TGraphTabSheet,
 * which is added to the main window's "PageControl2" strip and switches the graph workspace on.
 * Switching the workspace folds whichever of "PageControl1" and "PageControl2" is not in use down
 * to its tab bar. Loops over the windows run on a copy of the list, and ForEachGraph also holds a
 * nested lock on main-window updates, released by a guard on every exit.
 */
#include "main/output/graphs/forms/GraphWindows.h"

#include "main/output/graphs/forms/GraphForm.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/messages/DebugTrace.h"
#include "main/shell/workbook/ModelBooks.h"
#include "platform/chart/Chart.h"
#include "shared/WindowMessages.h"

#include <QTabBar>
#include <QTabWidget>

namespace zelvane::graphs::forms {

using app::DebugTrace;

// Entries are QPointer, so a destroyed window leaves a null entry instead of a dangling one, and
// every loop below tests each entry before use.
std::vector<QPointer<TGraphForm>>& GraphForms() {
  static std::vector<QPointer<TGraphForm>> forms;
  return forms;
}

QPointer<TGraphForm>& CurrentGraph() {
  static QPointer<TGraphForm> current;
  return current;
}

TGraphHooks& GraphHooks() {
  // Defaults until other outputs replace them: each missing feature writes a debug-trace line,
  // returns false or returns a null menu. ClosePaneGraph uses deleteLater, so the window is freed
  // once control is back in the event loop.
  static TGraphHooks hooks{
      .ShowWorkingCapitalDetail = [](TGraphForm&) { DebugTrace(QStringLiteral("not available yet: TfrmBFRH")); },
      .WorkingCapitalDetailOpen = [] { return false; },
      .PrintGraphs = [](TGraphForm&) { DebugTrace(QStringLiteral("not available yet: TGraphPrint")); },
      .MosaicActive = [] { return false; },
      .RefitMosaic = [] {},
      .MosaicGraphMenu = [](TGraphForm&) -> QMenu* { return nullptr; },
      .ClosePaneGraph = [](TGraphForm& g) { g.deleteLater(); },
  };
  return hooks;
}

// The strip is looked up again on each call, and the result is null when there is no main window
// or no child named "PageControl2".
QTabWidget* GraphPageControl() {
  QWidget* main = app::MainWindow() ? app::MainWindow()->Widget() : nullptr;
  return main ? main->findChild<QTabWidget*>(QStringLiteral("PageControl2")) : nullptr;
}

namespace {
// This flag is written only by SetGraphWorkspaceActive; GraphWorkspaceActive reads it together
// with the strip's state.
bool& WorkspaceFlag() {
  static bool active = false;
  return active;
}
} // namespace

// The flag alone is not enough: the strip must also exist, be visible and hold at least one page.
// Removing the last page therefore makes this false without resetting the flag.
bool GraphWorkspaceActive() { return WorkspaceFlag() && GraphPageControl() && GraphPageControl()->isVisible() && GraphPageControl()->count() > 0; }

void SetGraphWorkspaceActive(bool active) {
  WorkspaceFlag() = active;
  QTabWidget* graphs = GraphPageControl();
  QWidget* main = app::MainWindow() ? app::MainWindow()->Widget() : nullptr;
  auto* pages = main ? main->findChild<QTabWidget*>(QStringLiteral("PageControl1")) : nullptr;
  // The flag is stored before this check, so it holds even when either strip is missing and
  // nothing is folded.
  if (!graphs || !pages) return;
  // The workspace not in use folds to its tab strip.
  const auto fold = [](QTabWidget* w, bool folded) {
    // A folded strip is capped at its tab bar's height hint plus 2; for example, a hint of 26
    // gives a maximum of 28. The cap falls back to 24 without a tab bar, and unfolding lifts it to
    // QWIDGETSIZE_MAX.
    const int strip = w->findChild<QTabBar*>() ? w->findChild<QTabBar*>()->sizeHint().height() : 24;
    w->setMaximumHeight(folded ? strip + 2 : QWIDGETSIZE_MAX);
  };
  // When active, the page strip folds and the graph strip opens; when inactive, the reverse
  // happens.
  fold(pages, active);
  fold(graphs, !active);
}

TGraphForm* CreateGraph(int kind, QWidget* parent) { return new TGraphForm(kind, TGraphPlace::Mosaic, parent); }

TGraphForm* CreateUnseenGraph(int kind) {
  // The window has no parent, and WA_DontShowOnScreen keeps it off the screen even when it is
  // shown.
  auto* graph = new TGraphForm(kind, TGraphPlace::Unseen, nullptr);
  graph->setAttribute(Qt::WA_DontShowOnScreen);
  return graph;
}

TGraphForm* CreateDockedGraph(int kind) {
  QTabWidget* pages = GraphPageControl();
  auto* graph = new TGraphForm(kind, TGraphPlace::Docked, nullptr);
  // The sheet is created even when there is no strip, in which case it has no parent and stays
  // unlisted. Sheet and graph point at each other, and the tab text is the title at creation time.
  auto* sheet = new TGraphTabSheet(graph, pages);
  graph->SetTabSheet(sheet);
  if (pages) {
    pages->addTab(sheet, graph->windowTitle());
    SetGraphWorkspaceActive(true);
  }
  return graph;
}

void ForEachGraph(const std::function<void(TGraphForm&)>& f, bool dockedOnly) {
  // Without a graph window the main window is neither locked nor, once unlocked, repainted whole.
  if (GraphForms().empty()) return;
  QWidget* main = app::MainWindow() ? app::MainWindow()->Widget() : nullptr;
  // The lock is taken with the main widget, which may be null, and the guard's destructor releases
  // it with nullptr on every way out of the function.
  app::LockWindowUpdateNested(main);
  struct TRelease {
    ~TRelease() { app::LockWindowUpdateNested(nullptr); }
  } release;
  const auto list = GraphForms(); // a call may free windows
  // The loop runs from the newest window to the oldest, skips null entries, and with dockedOnly
  // skips every place other than Docked.
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (*it && (!dockedOnly || (*it)->Place() == TGraphPlace::Docked)) f(**it);
}

void FreeGraphWindows() {
  // The loop walks a copy of the list, as ForEachGraph does, so changes to the list while windows
  // are deleted do not disturb it.
  const auto list = GraphForms();
  for (const QPointer<TGraphForm>& g : list)
    if (g) {
      // The sheet is read before the delete because afterwards g is null; the sheet is then freed
      // after its graph.
      TGraphTabSheet* sheet = g->TabSheet();
      delete g.data();
      delete sheet;
    }
}

void UpdateAllTitles() {
  ForEachGraph([](TGraphForm& g) { g.UpdateTitles(); });
}

void RefreshGraphs() {
  ForEachGraph([](TGraphForm& g) { g.Refresh(); });
}

void SetGraphsRedraw(bool on) {
  // Unlike ForEachGraph, this loop runs oldest first and takes no window lock.
  for (const QPointer<TGraphForm>& g : GraphForms())
    if (g) g->Chart()->SetRepaint(on);
}

void PageControl2Change() {
  QTabWidget* pages = GraphPageControl();
  // A current index below 0 means the strip has no page, so there is nothing to show.
  if (!pages || pages->currentIndex() < 0) return;
  SetGraphWorkspaceActive(true);
  if (auto* sheet = qobject_cast<TGraphTabSheet*>(pages->currentWidget())) TGraphForm::ShowGraphForm(sheet->Tag());
}

void BroadcastDisplayMode() {
  // Every live window, docked or not, receives the display-mode message.
  for (const QPointer<TGraphForm>& g : GraphForms())
    if (g) g->SendMessage(shared::WM_DISPLAY_MODE_CHANGED);
}

} // namespace zelvane::graphs::forms
