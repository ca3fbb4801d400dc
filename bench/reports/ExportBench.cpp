// Outputs of the example dossier "Ateliers Vellorin - liasse normale": every table exported to
// an ".xlsx" file, and the expert program's range picture of the history.
#include "main/analysis/forms/AnalysisToolsInstall.h"
#include "main/dossier/DossierTool.h"
#include "main/output/reports/ExcelExport.h"
#include "main/shell/AnalysisTools.h"
#include "main/shell/commands/ExpertPictures.h"
#include "main/shell/panes/EvaluationSheetTable.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace zelvane;

namespace {

const QString kProgramDir = QStringLiteral(ZELVANE_PROGRAM_DIR);

struct TExportFixture {
  QTemporaryDir Config, Out;
  ui::TScriptedMessageSink Sink;
  bool Ready = false;
  TExportFixture() {
    qputenv("ZELVANE_CONFIG_DIR", Config.path().toUtf8());
    ui::SetMessageSink(&Sink);
    const QString file = kProgramDir + QStringLiteral("/Dossiers exemples/Ateliers Vellorin - liasse normale.zt7");
    if (!QFileInfo::exists(file)) return;
    analysis::forms::InstallAnalysisTools();
    dossier::LoadDossierForTool(file, kProgramDir);
    if (app::AnalysisTools().ApplyRowMasking) app::AnalysisTools().ApplyRowMasking(); // the rows the windows hide
    if (const shared::TBookRef valuation = shared::GetBookByIndex(shared::biValuation)) app::BuildEvaluationSheetTable(*valuation);
    Ready = shared::GetBookByIndex(shared::biHistory) != nullptr;
  }
};

TExportFixture& Fixture() {
  static TExportFixture f;
  return f;
}

bool Skip(benchmark::State& state) {
  if (Fixture().Ready) return false;
  state.SkipWithError("no example dossier built");
  return true;
}

// Every part of the dossier into a new ".xlsx" file: plan, copies, palette and the written file.
void BM_ExportWorkbook(benchmark::State& state) {
  if (Skip(state)) return;
  reports::TExportSources sources;
  sources.History = shared::GetBookByIndex(shared::biHistory);
  sources.Decision = shared::GetBookByIndex(shared::biDecision);
  sources.Annual = shared::GetBookByIndex(shared::biAnnual);
  sources.Treasury = shared::GetBookByIndex(shared::biTreasury);
  sources.Valuation = shared::GetBookByIndex(shared::biValuation);
  sources.HistoryWindow = sources.ForecastWindow = sources.TreasuryWindow = sources.ValuationWindow = true;
  sources.ValuationSheets = app::EvaluationSheetTable();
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
