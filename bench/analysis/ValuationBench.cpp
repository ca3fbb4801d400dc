// The valuation routines, the method update, the currency dialog and one IAS/IFRS tick over the
// normal example with its valuation book (the window's sheet table built as when it opens).
#include "main/analysis/IfrsChoices.h"
#include "main/analysis/ValuationSheets.h"
#include "main/analysis/forms/DevisesForm.h"
#include "main/analysis/forms/MethUpdateFrm.h"
#include "bench/analysis/AnalysisBench.h"
#include "main/dossier/DossierModels.h"
#include "main/dossier/RAZZelvane.h"
#include "main/dossier/XmlZelvane.h"
#include "main/params/ValuationMethods.h"
#include "main/shell/panes/EvaluationSheetTable.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/Dialogs.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/ZelvaneIni.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace zelvane;

namespace {

using bench::kProgramDir;
using bench::TQuietServices;

struct TValuationFixture {
  QTemporaryDir Config;
  ui::TScriptedMessageSink Sink;
  TQuietServices Services;
  std::shared_ptr<sheet::TBook> Valuation, History;
  bool Ready = false;
  TValuationFixture() {
    qputenv("ZELVANE_CONFIG_DIR", Config.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", Config.path().toLocal8Bit());
    ui::SetMessageSink(&Sink);
    ini::SetProgramFolder(kProgramDir);
    dossier::SetDossierServices(&Services);
    shared::Modules() = shared::TModules{};
    if (dossier::OpenDossierModels(kProgramDir, true).isEmpty()) return;
    dossier::RazStore().LoadFiles();
    const QStringList examples = QDir(kProgramDir + QStringLiteral("/Dossiers exemples")).entryList({QStringLiteral("*normal*")}, QDir::Files);
    if (examples.isEmpty()) return;
    try {
      dossier::TXmlZelvane x;
      x.FileName = kProgramDir + QStringLiteral("/Dossiers exemples/") + examples.first();
      x.LoadDossier();
    } catch (const std::exception&) {
      return;
    }
    Valuation = shared::GetBookByIndex(shared::biValuation);
    History = shared::GetBookByIndex(shared::biHistory);
    if (!Valuation || !History) return;
    shared::Modules().ValuationModule = shared::Modules().HistoryModule = shared::Modules().ForecastModule = true;
    for (const auto& book : shared::Books())
      if (book) book->Recalc();
    app::BuildEvaluationSheetTable(*Valuation);
    analysis::CreateValuationObjects(*Valuation);
    params::LoadValuationMethods();
    shared::WriteIniBool(QStringLiteral("Preferences"), QStringLiteral("DeviseInfo"), true);
    Ready = true;
  }
};

TValuationFixture& ValuationFixture(benchmark::State& state) {
  static TValuationFixture fixture;
  if (!fixture.Ready) state.SkipWithError("no example with its valuation book");
  return fixture;
}

void BM_ApplyEvaluationRowMasking(benchmark::State& state) {
  TValuationFixture& f = ValuationFixture(state);
  if (!f.Ready) return;
  int sheets = 0, rows = 0;
  for (const app::TEvaluationSheet& r : app::EvaluationSheetTable())
    if (r.Sheet > 0) ++sheets, rows += r.BottomRow;
  state.counters["sheets"] = sheets;
  state.counters["rows"] = rows;
  for (auto _ : state) analysis::ApplyEvaluationRowMasking(*f.Valuation, 0);
}
BENCHMARK(BM_ApplyEvaluationRowMasking)->Unit(benchmark::kMillisecond);

// The three valuation recalculations that precede the masking pass after every recalculation.
void BM_ValuationRecalculations(benchmark::State& state) {
  TValuationFixture& f = ValuationFixture(state);
  if (!f.Ready) return;
  // As the pass runs them (each recalculates what changed), and in full.
  const bool full = state.range(0) != 0;
  for (auto _ : state)
    for (int i = 0; i < 3; ++i)
      if (full) f.Valuation->RecalcAll();
      else shared::RecalcValuationBook();
}
BENCHMARK(BM_ValuationRecalculations)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ApplyEvaluationRowHeights(benchmark::State& state) {
  TValuationFixture& f = ValuationFixture(state);
  if (!f.Ready) return;
  for (auto _ : state) analysis::ApplyEvaluationRowHeights(*f.Valuation);
}
BENCHMARK(BM_ApplyEvaluationRowHeights)->Unit(benchmark::kMillisecond);

void BM_FillValuationTree(benchmark::State& state) {
  TValuationFixture& f = ValuationFixture(state);
  if (!f.Ready) return;
  std::size_t count = 0;
  for (auto _ : state) {
    std::vector<app::TTreeTitle> titles;
    analysis::FillValuationTree(*f.Valuation, titles);
    count = titles.size();
  }
  state.counters["titles"] = double(count);
}
BENCHMARK(BM_FillValuationTree)->Unit(benchmark::kMillisecond);

void BM_CreateSheetObjects(benchmark::State& state) {
  TValuationFixture& f = ValuationFixture(state);
  if (!f.Ready) return;
  for (auto _ : state) analysis::CreateValuationObjects(*f.Valuation);
}
BENCHMARK(BM_CreateSheetObjects)->Unit(benchmark::kMillisecond);

// One method's confirmed state moved away from its recommendation, as a parameter change does: the
// window is made, its steps run (one recalculation each).
void BM_MethodUpdate(benchmark::State& state) {
  TValuationFixture& f = ValuationFixture(state);
  if (!f.Ready) return;
  params::TMethodList& methods = params::ValuationMethods();
  if (methods.Count() == 0) {
    state.SkipWithError("no valuation methods");
    return;
  }
  int changes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    params::LoadValuationMethods();
    for (auto& [key, m] : methods.Items()) m.ChangedByUser = false;
    methods.Items().front().second.Retained = !methods.Items().front().second.Retained;
    state.ResumeTiming();
    analysis::forms::TMethUpdateFrm window(*f.Valuation, false);
    changes = window.ChangeCount();
  }
  state.counters["changes"] = changes;
}
BENCHMARK(BM_MethodUpdate)->Unit(benchmark::kMillisecond);

void BM_CurrencyDialogOpen(benchmark::State& state) {
  TValuationFixture& f = ValuationFixture(state);
  if (!f.Ready) return;
  for (auto _ : state) {
    analysis::forms::TDevisesForm form;
    benchmark::DoNotOptimize(form.cours[5]);
  }
}
BENCHMARK(BM_CurrencyDialogOpen)->Unit(benchmark::kMillisecond);

// One standard ticked and unticked in turn: its flag, then the history's full recalculation.
void BM_TypologyTick(benchmark::State& state) {
  TValuationFixture& f = ValuationFixture(state);
  if (!f.Ready) return;
  const analysis::TTypology typology = analysis::ReadTypology(*f.History);
  // Without standards in the model, the tick is the history flag and its recalculation.
  const int row = typology.Standards.empty() ? 0 : typology.Standards.front().Row;
  state.counters["standards"] = double(typology.Standards.size());
  bool on = false;
  for (auto _ : state) {
    on = !on;
    // A standard whose title refers to no cell (the models' sheet has none yet): the switch instead.
    if (!row || !analysis::SetStandardFlag(*f.History, row, on)) analysis::SetMaskingSwitch(*f.History, on);
    f.History->RecalcAll();
  }
}
BENCHMARK(BM_TypologyTick)->Unit(benchmark::kMillisecond);

} // namespace
