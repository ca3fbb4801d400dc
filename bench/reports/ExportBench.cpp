// Outputs of the example dossier "Ateliers Vellorin - liasse normale": every table exported to
// an ".xlsx" file, and the expert program's range picture of the history.
#include "bench/ExampleDossier.h"
#include "main/output/reports/ExcelExport.h"
#include "main/shell/document/ExpertPictures.h"
#include "main/shell/panes/EvaluationSheetTable.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"

#include <QFileInfo>
#include <QImage>
#include <benchmark/benchmark.h>

using namespace zelvane;

namespace {

// The example dossier with the table of its valuation sheets.
bench::TExampleDossier& Fixture() {
  static bench::TExampleDossier& dossier = []() -> bench::TExampleDossier& {
    bench::TExampleDossier& d = bench::ExampleDossier();
    if (!d.Ready) return d;
    if (const shared::TBookRef valuation = shared::GetBookByIndex(shared::biValuation)) app::BuildEvaluationSheetTable(*valuation);
    return d;
  }();
  return dossier;
}

bool Skip(benchmark::State& state) { return Fixture().Ready ? false : bench::SkipWithoutExample(state); }

// Every part of the dossier into a new ".xlsx" file: plan, copies, palette and the written file.
void BM_ExportWorkbook(benchmark::State& state) {
  if (Skip(state)) return;
  const reports::TExportSources sources = reports::LoadedSources();
  const reports::TExportChoices choices{63, Fixture().Out.filePath(QStringLiteral("export")), reports::TExportPlacement::Replace, 0};
  qsizetype sheets = 0;
  for (auto _ : state) {
    const reports::TExportPlan plan = reports::PlanExport(choices, sources);
    sheets = reports::RunExport(plan, choices, sources.Annual.get()).size();
  }
  state.counters["sheets"] = static_cast<double>(sheets);
  state.counters["bytes"] = static_cast<double>(QFileInfo(Fixture().Out.filePath(QStringLiteral("export.xlsx"))).size());
}
BENCHMARK(BM_ExportWorkbook)->Unit(benchmark::kMillisecond);

// "IM_HistoPaysage1" of the history under "IM_HistoTitre", drawn and saved as "bilan1.jpg".
void BM_RangePicture(benchmark::State& state) {
  if (Skip(state)) return;
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  const QString file = Fixture().Out.filePath(QStringLiteral("bilan1.jpg"));
  for (auto _ : state)
    if (!app::ExportRangeToJpeg(*history, file, QStringLiteral("IM_HistoPaysage1"), QStringLiteral("IM_HistoTitre")))
      state.SkipWithError("no picture");
  const QImage image(file);
  state.counters["width"] = image.width();
  state.counters["height"] = image.height();
}
BENCHMARK(BM_RangePicture)->Unit(benchmark::kMillisecond);

} // namespace
