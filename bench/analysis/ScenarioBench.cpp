// The analysis tools on the normal example dossier with every module: column fitting by window
// kind, a treasury parameter read, the scenario copy and reordering, the scenario switch (store,
// atomic write, load, recalculation), the history year shift and, for scale, the recalculation alone.
#include "main/analysis/ColumnFitting.h"
#include "main/analysis/ScenarioChoice.h"
#include "main/analysis/ScenarioColumns.h"
#include "main/analysis/TreasuryParams.h"
#include "main/analysis/YearShift.h"
#include "main/shell/DossierServices.h"
#include "bench/analysis/AnalysisBench.h"
#include "main/dossier/DossierModels.h"
#include "main/dossier/RAZZelvane.h"
#include "main/dossier/XmlZelvane.h"
#include "main/params/DossierParams.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "platform/ui/Dialogs.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using namespace zelvane;

namespace {

using bench::kProgramDir;
using bench::TQuietServices;

// The example loaded once into the model books; a copy of its file to switch scenarios in.
struct TDossier {
  QTemporaryDir Config, Data, Dir;
  ui::TScriptedMessageSink Sink;
  TQuietServices Services;
  QString File;
  bool Ready = false;
  TDossier() {
    qputenv("ZELVANE_CONFIG_DIR", Config.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", Data.path().toLocal8Bit());
    ui::SetMessageSink(&Sink);
    ini::SetProgramFolder(kProgramDir);
    dossier::SetDossierServices(&Services);
    const QString example = QDir(kProgramDir).filePath(QString::fromUtf8("Dossiers exemples/Ateliers Vellorin - liasse normale.zt7"));
    File = Dir.filePath(QStringLiteral("vellorin.zt7"));
    if (!QFile::copy(example, File)) return;
    shared::Modules() = shared::TModules{};
    if (dossier::OpenDossierModels(kProgramDir, true).isEmpty()) return;
    dossier::RazStore().LoadFiles();
    dossier::TXmlZelvane file;
    file.FileName = File;
    try {
      file.LoadDossier();
    } catch (const std::exception&) {
      return;
    }
    dossier::DossierState().DossierHasFile = true;
    dossier::DossierState().CurrentDossierFile = File;
    Recalculate();
    Ready = true;
  }
  static void Recalculate() {
    for (const shared::TBookRef& book : shared::Books())
      if (book) book->Recalc();
  }
};

TDossier& Dossier() {
  static TDossier* d = new TDossier;
  return *d;
}

#define NEED_DOSSIER(state)                                                                                            \
  if (!Dossier().Ready) return (state).SkipWithError("the example dossier or the models are not built")

// A view of 1280 pixels on a book, as a document window holds it.
struct TFitView {
  sheet::view::TBookView View;
  analysis::TFitContext Context;
  TFitView(int bookIndex, int sheet) {
    View.resize(1280, 700);
    View.Attach(shared::Books()[std::size_t(bookIndex)].get());
    View.SetSheet(sheet);
    Context.HistoryModule = Context.ForecastModule = Context.TrevixModule = true;
    Context.ClientWidth = Context.ControlWidth = Context.ScreenWidth = Context.ScreenClientWidth = 1280;
  }
};

void BM_FitColumns(benchmark::State& state) {
  NEED_DOSSIER(state);
  const int kind = int(state.range(0));
  static const int books[] = {0, 1, 2, 2, 3, 4, 5};
  static const int sheets[] = {1, 1, 1, 3, 1, 1, 1};
  TFitView fit(books[kind], sheets[kind]);
  fit.View.SetCompactShares(kind == 2 || kind == 3); // as the program's forecast windows
  sheet::TBook& book = *fit.View.Book();
  book.SetSheet(sheets[kind]);
  book.SetColWidthTwips(1, 1, 100);
  for (auto _ : state) analysis::FitKindColumns(kind, fit.View, fit.Context);
  // The label column's width after the fit shows that the fit ran (100 before).
  state.SetLabel("col1 " + std::to_string(book.ColWidthTwips(1)) + " twips, " +
                 (kind == 1 ? "history" : kind == 2 ? "components" : kind == 3 ? "factors" : kind == 4 ? "annual"
                                                             : kind == 5 ? "treasury" : "valuation"));
}
BENCHMARK(BM_FitColumns)->DenseRange(1, 6)->Unit(benchmark::kMillisecond);

void BM_TreasuryParam(benchmark::State& state) {
  NEED_DOSSIER(state);
  double sum = 0;
  for (auto _ : state) sum += analysis::GetTreasuryParamFloat(QStringLiteral("60000010300"));
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_TreasuryParam)->Unit(benchmark::kMicrosecond);

// Scenario 2 onto 1 and 3, both parts; the copy alone, then with the recalculation.
void BM_CopyScenario(benchmark::State& state) {
  NEED_DOSSIER(state);
  sheet::TBook& forecast = *shared::Books()[shared::biDecision];
  const bool recalc = state.range(0) != 0;
  for (auto _ : state) {
    analysis::CopyScenario(forecast, 2, {1, 3}, true, true);
    if (recalc) TDossier::Recalculate();
  }
  state.SetLabel(recalc ? "with recalculation" : "copy alone");
}
BENCHMARK(BM_CopyScenario)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A three-way change (1, 2, 3 become 2, 3, 1) and the recalculation.
void BM_ReorderScenarios(benchmark::State& state) {
  NEED_DOSSIER(state);
  sheet::TBook& forecast = *shared::Books()[shared::biDecision];
  sheet::TBook& params = *shared::Books()[shared::biParams];
  for (auto _ : state) {
    analysis::ApplyScenarioOrder(forecast, params, {1, 2, 0});
    TDossier::Recalculate();
  }
}
BENCHMARK(BM_ReorderScenarios)->Unit(benchmark::kMillisecond);

// Store, atomic write of the dossier file, load, recalculation: 1 then 2, alternately.
void BM_ScenarioSwitch(benchmark::State& state) {
  NEED_DOSSIER(state);
  analysis::TScenarioSwitchHooks hooks;
  hooks.Recalculate = [] { TDossier::Recalculate(); };
  int n = 1;
  for (auto _ : state) {
    n = 3 - n;
    Dossier().Sink.Answer(ui::mrOk);
    if (analysis::ChangeScenario(QString::number(n), hooks) != analysis::TSwitchOutcome::Switched)
      return state.SkipWithError("the switch did not happen");
  }
  state.SetLabel(std::to_string(QFileInfo(Dossier().File).size() / 1024) + " KiB file");
}
BENCHMARK(BM_ScenarioSwitch)->Unit(benchmark::kMillisecond);

// The shift towards N (each year one column to the left, a new year N), the reset of the new
// column and the recalculation; the dossier is reloaded between runs, outside the timing.
void BM_YearShift(benchmark::State& state) {
  NEED_DOSSIER(state);
  sheet::TBook& history = *shared::Books()[shared::biHistory];
  const int keep = history.Sheet();
  history.SetSheet(1);
  const int closingRow = shared::FindCodeRow(&history, QStringLiteral("17000"));
  history.SetSheet(keep);
  if (closingRow <= 0) return state.SkipWithError("the history has no closing date row");
  analysis::TYearShiftHooks hooks;
  hooks.ResetColumn = [](int column) { dossier::DossierServices().RazHistoColumn(column); };
  hooks.Recalculate = [] { TDossier::Recalculate(); };
  QString shifted;
  for (auto _ : state) {
    analysis::TYearChoices choices = analysis::ReadYears(history, closingRow);
    if (analysis::ShiftTowardsNew(choices)) return state.SkipWithError("the closing dates are not dates");
    analysis::ApplyYears(history, choices, closingRow, hooks);
    state.PauseTiming();
    shifted = history.Text(1, closingRow, 5);
    dossier::TXmlZelvane file;
    file.FileName = Dossier().File;
    try {
      file.LoadDossier();
    } catch (const std::exception&) {
      return state.SkipWithError("the dossier did not load again");
    }
    TDossier::Recalculate();
    state.ResumeTiming();
  }
  state.SetLabel("new year N " + shifted.toStdString());
}
BENCHMARK(BM_YearShift)->Unit(benchmark::kMillisecond);

void BM_Recalculation(benchmark::State& state) {
  NEED_DOSSIER(state);
  for (auto _ : state) TDossier::Recalculate();
}
BENCHMARK(BM_Recalculation)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  shared::ReleaseBooks();
  return 0;
}
