// The expert program's chart picture of the example dossier: an unseen detailed balance-sheet graph
// (kind 5) loaded, drawn, turned and saved as "chart_bilan.jpg"; the drawing and turning alone beside it.
#include "bench/ExampleDossier.h"
#include "main/output/graphs/forms/GraphForm.h"
#include "main/output/graphs/forms/GraphWindows.h"
#include "main/output/reports/ChartPicture.h"
#include "main/output/reports/forms/GraphLinks.h"
#include "platform/chart/Chart.h"

#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <memory>

using namespace zelvane;

namespace {

bool NoExample(benchmark::State& state) { return bench::ExampleDossier().Ready ? false : bench::SkipWithoutExample(state); }

// The whole request: window made, loaded with title, legend and note, drawn, turned, written, freed.
void BM_ChartPicture(benchmark::State& state) {
  if (NoExample(state)) return;
  const QString file = bench::ExampleDossier().Out.filePath(QStringLiteral("chart_bilan.jpg"));
  for (auto _ : state)
    if (!reports::forms::SaveGraphPicture(5, file)) state.SkipWithError("no picture");
  state.counters["bytes"] = static_cast<double>(QFileInfo(file).size());
}
BENCHMARK(BM_ChartPicture)->Unit(benchmark::kMillisecond);

// The part after the loading: drawing at the picture size, the quarter turn and the JPEG file.
void BM_ChartPictureDrawOnly(benchmark::State& state) {
  if (NoExample(state)) return;
  const std::unique_ptr<graphs::forms::TGraphForm> graph(graphs::forms::CreateUnseenGraph(5));
  graph->sbAllClick();
  const QString file = bench::ExampleDossier().Out.filePath(QStringLiteral("chart_bilan_draw.jpg"));
  for (auto _ : state)
    if (!reports::SaveChartPicture(*graph->Chart(), reports::forms::kChartPictureSize, file)) state.SkipWithError("no picture");
}
BENCHMARK(BM_ChartPictureDrawOnly)->Unit(benchmark::kMillisecond);

} // namespace
