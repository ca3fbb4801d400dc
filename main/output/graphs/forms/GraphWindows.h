#pragma once
// The graph windows of the program: their list, the current graph, the hooks other outputs fill,
// and the main window's graph commands (refresh after a recalculation, the graph tab strip).
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QMenu;
class QTabWidget;
class QWidget;

namespace zelvane::graphs::forms {

class TGraphForm;

// Every graph window, in creation order (the loops run them last first).
std::vector<QPointer<TGraphForm>>& GraphForms();
// The application's current graph (the mosaic sets it too).
QPointer<TGraphForm>& CurrentGraph();

// A graph window of `kind` (1..11) inside `parent`, for a mosaic pane: loaded, not docked, no tab
// page. The caller lays it out (the pane's layout) and owns it through the parent. Its right button
// opens GraphHooks().MosaicGraphMenu when that is set.
TGraphForm* CreateGraph(int kind, QWidget* parent);
// A docked graph window of `kind`: a page of the main window's graph tab strip (the choice dialog).
TGraphForm* CreateDockedGraph(int kind);
// A window that is never shown, for a chart picture (Ctrl+... export of the main window).
TGraphForm* CreateUnseenGraph(int kind);

// What other outputs plug in; until then each leaves a line in the debug trace.
struct TGraphHooks {
  // The working-capital detail window for a point of series 3/9 of kind 4 or 8/21 of kind 5,
  // shown modally; the mosaic panes refit afterwards through RefitMosaic.
  std::function<void(TGraphForm& graph)> ShowWorkingCapitalDetail;
  // Whether that detail window is open (no detail pointer, no dialog meanwhile).
  std::function<bool()> WorkingCapitalDetailOpen;
  // The graph printing dialog of btPrint, placed below the button.
  std::function<void(TGraphForm& graph)> PrintGraphs;
  // The mosaic is the active workspace: its panes refit.
  std::function<bool()> MosaicActive;
  std::function<void()> RefitMosaic;
  // The mosaic's graph menu for a window in a pane (null: the window's own menu).
  std::function<QMenu*(TGraphForm& graph)> MosaicGraphMenu;
  // The window in a mosaic pane closed by its button (the pane frees itself).
  std::function<void(TGraphForm& graph)> ClosePaneGraph;
};
TGraphHooks& GraphHooks();

// Runs `f` for every graph window, last first (the docked ones only when asked), with the main
// window's display locked while it runs.
void ForEachGraph(const std::function<void(TGraphForm&)>& f, bool dockedOnly = false);
// Frees every graph window and its tab page, without a question (the dossier closes).
void FreeGraphWindows();
// Every graph window's titles (after a scenario or column-title change).
void UpdateAllTitles();
// TZelvaneHistPrev.RefreshGraphs: every graph window in its current kind, with the display locked
// (a hidden window refreshes when shown).
void RefreshGraphs();
// Repainting of every graph window off during a recalculation and on after it.
void SetGraphsRedraw(bool on);
// The graph tab strip of the main window (null without one).
QTabWidget* GraphPageControl();
// TZelvaneHistPrev.PageControl2Change: the page's graph becomes the current document.
void PageControl2Change();
// The graph workspace is the one shown (a graph page was chosen after the last workbook page).
bool GraphWorkspaceActive();
void SetGraphWorkspaceActive(bool active);
// The graph windows as the shell's display-mode message finds them.
void BroadcastDisplayMode();

} // namespace zelvane::graphs::forms
