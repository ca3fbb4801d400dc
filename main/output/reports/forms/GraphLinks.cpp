#include "main/output/reports/forms/GraphLinks.h"

#include "main/output/graphs/forms/GraphForm.h"
#include "main/output/graphs/forms/GraphWindows.h"
#include "main/output/reports/ChartPicture.h"
#include "main/output/reports/forms/GraphPrintDlg.h"
#include "main/output/reports/forms/OxSplit.h"
#include "main/output/reports/forms/WorkingCapitalDetail.h"
#include "main/shell/Outputs.h"
#include "main/shell/ShellFlags.h"
#include "platform/chart/Chart.h"

#include <QComboBox>
#include <QToolButton>
#include <memory>

namespace zelvane::reports::forms {

using graphs::forms::TGraphForm;
using graphs::forms::TGraphPlace;

namespace {
// The break-even scenario 0..2 of a break-even graph, as its list sets it.
void SelectBreakEven(TGraphForm& graph, int choice) {
  if (choice < 0 || choice >= graph.cbSDR()->count()) return;
  graph.cbSDR()->setCurrentIndex(choice);
  graph.cbSdrChange();
}
} // namespace

void ShowTitleOnly(TGraphForm& graph) {
  graph.sbNoneClick();
  graph.sbTitre()->setChecked(true);
  graph.sbTitreClick();
  graph.Chart()->Title().WordWrap = true;
  graph.Chart()->Title().Style.Size = 8;
  graph.Chart()->Changed();
}

QWidget* CreatePaneGraph(const TGraphPaneRequest& request) {
  TGraphForm* graph = graphs::forms::CreateGraph(request.Kind, request.Parent);
  if (!graph) return nullptr;
  ShowTitleOnly(*graph);
  SelectBreakEven(*graph, request.BreakEvenChoice);
  graphs::forms::CurrentGraph() = graph;
  return graph;
}

std::vector<TGraphPrintEntry> GraphPrintEntries() {
  std::vector<TGraphPrintEntry> entries;
  const auto& graphs = graphs::forms::GraphForms();
  for (auto it = graphs.rbegin(); it != graphs.rend(); ++it) { // last window first
    const QPointer<TGraphForm> g = *it;
    if (!g || g->Place() != TGraphPlace::Docked) continue;
    QString caption = g->Caption();
    caption.replace(QLatin1String("&&"), QLatin1String("&"));
    // A window out of sight missed the recalculations since: brought up to date as it prints.
    if (g->Kind() != 1) {
      entries.push_back({caption, g->Chart(), [graph = g] {
                           if (graph) graph->CatchUp();
                         }});
    } else {
      // Each scenario under the title its page prints, not the caption and "optimiste", "probable"
      // or "pessimiste": in the three-year plan the three ranges are the plan's years.
      for (int choice = 0; choice < 3; ++choice)
        entries.push_back({g->Model().BreakEvenTitle(choice), g->Chart(), [graph = g, choice] {
                             if (!graph) return;
                             graph->CatchUp();
                             SelectBreakEven(*graph, choice);
                           }});
    }
    entries.back().Checked = true; // the window's last entry
  }
  return entries;
}

bool SaveGraphPicture(int kind, const QString& fileName) {
  const std::unique_ptr<TGraphForm> graph(graphs::forms::CreateUnseenGraph(kind));
  if (!graph || !graph->Chart()) return false;
  graph->sbAllClick();
  return SaveChartPicture(*graph->Chart(), kChartPictureSize, fileName);
}

void InstallGraphLinks() {
  SetGraphPaneFactory(CreatePaneGraph);
  graphs::forms::TGraphHooks& hooks = graphs::forms::GraphHooks();
  hooks.MosaicActive = [] { return app::ShellFlags().MosaicActive && MosaiqueForm() != nullptr; };
  hooks.RefitMosaic = [] {
    if (TMosaiqueForm* f = MosaiqueForm()) f->RefitPanes();
  };
  hooks.MosaicGraphMenu = [](TGraphForm&) -> QMenu* { return MosaiqueForm() ? MosaiqueForm()->PopupMenu1() : nullptr; };
  // The pane (or the break-even panel) frees itself once its graph is gone.
  hooks.ClosePaneGraph = [](TGraphForm& graph) {
    if (graphs::forms::CurrentGraph() == &graph) graphs::forms::CurrentGraph() = nullptr;
    graph.deleteLater();
  };
  hooks.PrintGraphs = [](TGraphForm& graph) { PrintGraphEntries(GraphPrintEntries(), &graph, graph.btPrint()); };
  hooks.ShowWorkingCapitalDetail = [](TGraphForm&) { ShowWorkingCapitalDetail(); };
  hooks.WorkingCapitalDetailOpen = [] { return WorkingCapitalDetailOpen(); };

  app::IOutputs& outputs = app::Outputs();
  outputs.ChartPicture = [](int kind, const QString& fileName) { return SaveGraphPicture(kind, fileName); };
  outputs.FreeGraphWindows = [] { graphs::forms::FreeGraphWindows(); };
}

} // namespace zelvane::reports::forms
