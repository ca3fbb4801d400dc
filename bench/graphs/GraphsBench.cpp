// The graph windows on the example dossier "Ateliers Vellorin - liasse normale", 1 200 × 800:
// loading each kind to its first painted image, the refresh of eleven open windows after a
// history input, a hint on a new point, and the choice dialog's "&Tous" then "&Ok".
#include "main/output/graphs/tests/GraphExample.h"

#include "main/output/graphs/GraphKinds.h"
#include "main/output/graphs/forms/AfficherGraphiquesDlg.h"
#include "main/output/graphs/forms/GraphForm.h"
#include "main/output/graphs/forms/GraphWindows.h"
#include "platform/chart/Chart.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <benchmark/benchmark.h>

using namespace zelvane;
using namespace zelvane::graphs;
using namespace zelvane::graphs::forms;

namespace {

const QSize kWindow(1200, 800);

// The example dossier and a main window with the graph tab strip, once for the program.
struct TFixture : test::TExampleDossier {
  ui::TScriptedMessageSink Sink;
  std::unique_ptr<test::TMainWindow> Main;
  bool Ready = false;
  TFixture() {
    StartApplication();
    ui::SetMessageSink(&Sink);
    Ready = LoadExample();
    Main = std::make_unique<test::TMainWindow>();
    Main->resize(kWindow);
    Main->show();
  }
};

TFixture& Fixture() {
  static TFixture* f = new TFixture;
  return *f;
}

bool Skip(benchmark::State& state) {
  if (Fixture().Ready) return false;
  state.SkipWithError("no example dossier built");
  return true;
}


// LoadGraph to the first painted image.
void BM_LoadGraph(benchmark::State& state) {
  if (Skip(state)) return;
  const int kind = int(state.range(0));
  TGraphForm* graph = CreateUnseenGraph(kind);
  graph->resize(kWindow);
  QImage image;
  for (auto _ : state) {
    graph->LoadGraph(kind);
    image = graph->Chart()->RenderImage(graph->Chart()->size());
    benchmark::DoNotOptimize(image);
  }
  state.counters["points"] = graph->Chart()->PointCount();
  delete graph;
}
BENCHMARK(BM_LoadGraph)->DenseRange(1, kGraphKindCount)->Unit(benchmark::kMillisecond);

// One history input, the recalculation of the books that feed the graphs and the refresh of the
// graph windows; with eleven docked windows (one shown) `recalculated` excludes the recalculation.
void InputAndRefresh(benchmark::State& state, bool withGraphs, bool timeRecalculation) {
  if (Skip(state)) return;
  if (withGraphs)
    for (int kind = 1; kind <= kGraphKindCount; ++kind) CreateDockedGraph(kind);
  Fixture().Main->Pages2->setVisible(withGraphs);
  if (withGraphs) Fixture().Main->Pages2->setCurrentIndex(3);
  QApplication::processEvents();
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  const shared::TBookRef params = shared::GetBookByIndex(shared::biParams);
  int row = 1;
  while (row < history->SheetObject(1).LastRow() && history->Type(1, row, 3) != sheet::ctNumber) ++row;
  double value = history->Number(1, row, 3);
  for (auto _ : state) {
    if (!timeRecalculation) state.PauseTiming();
    history->SetNumber(1, row, 3, value += 1);
    history->Recalc();
    for (int book : {shared::biDecision, shared::biAnnual, shared::biTreasury})
      if (const shared::TBookRef b = shared::GetBookByIndex(book)) b->Recalc();
    params->Recalc();
    if (!timeRecalculation) state.ResumeTiming();
    RefreshGraphs();
    QApplication::processEvents();
  }
  FreeGraphWindows();
}

void BM_RefreshGraphs(benchmark::State& state) { InputAndRefresh(state, true, false); }
BENCHMARK(BM_RefreshGraphs)->Unit(benchmark::kMillisecond);

// The same input with its recalculation timed: without graph windows, then with eleven.
void BM_RecalcAfterInput(benchmark::State& state) { InputAndRefresh(state, state.range(0) != 0, true); }
BENCHMARK(BM_RecalcAfterInput)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A mouse move onto a new point: hit test and hint (balance and break-even kinds).
void BM_ComposeHint(benchmark::State& state) {
  if (Skip(state)) return;
  TGraphForm* graph = CreateDockedGraph(int(state.range(0)));
  Fixture().Main->Pages2->show();
  Fixture().Main->Pages2->setCurrentWidget(graph->TabSheet());
  QApplication::processEvents();
  const chart::TChartGeometry geometry = graph->Chart()->Geometry();
  std::vector<QPointF> points;
  for (const chart::TPointShape& p : geometry.Points) points.push_back(p.Rect.center());
  if (points.size() < 2) {
    state.SkipWithError("no points");
    FreeGraphWindows();
    return;
  }
  std::size_t i = 0;
  for (auto _ : state) graph->ChartMouseMove(points[i++ % points.size()]);
  state.counters["hint_chars"] = graph->Model().HintText.size();
  FreeGraphWindows();
}
BENCHMARK(BM_ComposeHint)->Arg(4)->Arg(5)->Arg(1)->Unit(benchmark::kMicrosecond);

// "&Tous" then "&Ok" in the choice dialog: eleven windows docked.
void BM_OpenAllGraphs(benchmark::State& state) {
  if (Skip(state)) return;
  int opened = 0;
  for (auto _ : state) {
    TAfficherGraphiquesDlg dialog;
    dialog.cbAffTout()->setChecked(true);
    dialog.show();
    dialog.btTousClick();
    dialog.btOkClick();
    QApplication::processEvents();
    state.PauseTiming();
    opened = int(GraphForms().size());
    FreeGraphWindows();
    state.ResumeTiming();
  }
  state.counters["windows"] = opened;
}
BENCHMARK(BM_OpenAllGraphs)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
