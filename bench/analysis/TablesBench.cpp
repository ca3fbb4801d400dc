// The passes of the analysis tools over the models of a dossier with every module (the normal
// example when it is built): row masking, data check, go-to tree, valuation errors, value search,
// note search, and the typing rules of the numeric edit.
#include "bench/analysis/NormalExample.h"
#include "main/analysis/DataCheck.h"
#include "main/analysis/GoToTree.h"
#include "main/analysis/RowMasking.h"
#include "main/analysis/ValueSearch.h"
#include "bench/analysis/AnalysisBench.h"
#include "main/dossier/CellNotes.h"
#include "main/dossier/DossierModels.h"
#include "main/dossier/RAZZelvane.h"
#include "main/dossier/XmlZelvane.h"
#include "main/shell/AnalysisTools.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/NumericEditRules.h"
#include "shared/Books.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace zelvane;

namespace {

using bench::kProgramDir;

struct TFixture {
  QTemporaryDir Config;
  ui::TScriptedMessageSink Sink;
  bool Ready = false;
  bool Example = false;
  TFixture() {
    qputenv("ZELVANE_CONFIG_DIR", Config.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", Config.path().toLocal8Bit());
    ui::SetMessageSink(&Sink);
    ini::SetProgramFolder(kProgramDir);
    shared::Modules().NormalHistory = true;
    if (dossier::OpenDossierModels(kProgramDir, true).isEmpty()) return;
    dossier::RazStore().LoadFiles();
    static dossier::TResetServices services;
    dossier::SetDossierServices(&services);
    Example = bench::LoadNormalExample(kProgramDir);
    bench::ModulesFromBooks();
    const shared::TModules& m = shared::Modules();
    const auto& books = shared::Books();
    for (const auto& book : books)
      if (book) book->Recalc();
    // The valuation titles come with the valuation routines: not counted here.
    app::AnalysisTools().FillValuationTree = [](std::vector<app::TTreeTitle>&) {};
    app::AnalysisTools().ApplyEvaluationRowMasking = [] {};
    Ready = m.HistoryModule;
  }
};

TFixture& Fixture(benchmark::State& state) {
  static TFixture fixture;
  if (!fixture.Ready) state.SkipWithError("no models built");
  state.counters["example"] = fixture.Example ? 1 : 0;
  return fixture;
}

void BM_ApplyRowMasking(benchmark::State& state) {
  if (!Fixture(state).Ready) return;
  for (auto _ : state) analysis::ApplyRowMasking(false);
}
BENCHMARK(BM_ApplyRowMasking)->Unit(benchmark::kMillisecond);

void BM_DataCheck(benchmark::State& state) {
  if (!Fixture(state).Ready) return;
  sheet::TBook& history = *shared::GetBookByIndex(shared::biHistory);
  size_t found = 0;
  for (auto _ : state) found = analysis::ScanDataProblems(history, 1, shared::ckHistory).size();
  state.counters["problems"] = double(found);
}
BENCHMARK(BM_DataCheck)->Unit(benchmark::kMillisecond);

void BM_FillTree(benchmark::State& state) {
  if (!Fixture(state).Ready) return;
  size_t entries = 0;
  for (auto _ : state) entries = analysis::GoToEntries(false).size();
  state.counters["entries"] = double(entries);
}
BENCHMARK(BM_FillTree)->Unit(benchmark::kMillisecond);

void BM_ListEvaluationErrors(benchmark::State& state) {
  if (!Fixture(state).Ready) return;
  analysis::TSearchQuery q;
  q.Mode = analysis::TSearchQuery::TMode::Error;
  size_t found = 0;
  for (auto _ : state) found = analysis::SearchValues({{shared::biValuation, {}}}, q).Hits.size();
  state.counters["errors"] = double(found);
}
BENCHMARK(BM_ListEvaluationErrors)->Unit(benchmark::kMillisecond);

// A number over every sheet of the six books.
void BM_Search(benchmark::State& state) {
  if (!Fixture(state).Ready) return;
  analysis::TSearchQuery q;
  q.Value = 100;
  q.Minus = q.Plus = 5;
  std::vector<analysis::TSearchScope> scopes;
  double cells = 0;
  for (int i = 0; i <= 5; ++i) {
    scopes.push_back({i, {}});
    if (const shared::TBookRef book = shared::GetBookByIndex(i))
      for (int s = 1; s <= book->NumSheets(); ++s)
        cells += double(book->SheetObject(s).LastRow()) * book->SheetObject(s).LastCol();
  }
  size_t hits = 0;
  for (auto _ : state) hits = analysis::SearchValues(scopes, q).Hits.size();
  state.counters["cells"] = cells;
  state.counters["hits"] = double(hits);
}
BENCHMARK(BM_Search)->Name("BM_Search/all")->Unit(benchmark::kMillisecond);

// From the top of the history to a note near its bottom, in a column holding ten notes.
void BM_NextNote(benchmark::State& state) {
  if (!Fixture(state).Ready) return;
  sheet::TBook& history = *shared::GetBookByIndex(shared::biHistory);
  const int last = history.SheetObject(1).LastRow();
  int col = 3, target = 0;
  for (int r = last - 1; r > 1 && !target; --r)
    if (dossier::TCellNotes::KeyOf(history, 1, r, col).RowCode.size()) target = r;
  dossier::CellNotes().Clear();
  for (int c = 4; c < 14; ++c) dossier::CellNotes().SetNote(history, 1, target, c, QStringLiteral("autre colonne"));
  dossier::CellNotes().SetNote(history, 1, target, col, QStringLiteral("note"));
  int row = 0;
  for (auto _ : state) row = dossier::CellNotes().NextNoteRow(history, 1, 1, col, 1);
  state.counters["rows"] = row;
  dossier::CellNotes().Clear();
}
BENCHMARK(BM_NextNote)->Unit(benchmark::kMicrosecond);

// 1,000 keys: amounts typed, separators, decimals, backspaces.
void BM_NumericEditKeys(benchmark::State& state) {
  const QString keys = QStringLiteral("12345,67\b\b89-");
  for (auto _ : state) {
    ui::TNumericEditRules rules(QLatin1Char(','), 4);
    rules.MinValue = -1e12;
    for (int i = 0; i < 1000; ++i) {
      const QChar c = keys[i % keys.size()];
      if (i % keys.size() == 0) rules.SetSelection(0, int(rules.Text().size()));
      rules.KeyChar(c);
    }
    benchmark::DoNotOptimize(rules.Text());
  }
}
BENCHMARK(BM_NumericEditKeys)->Unit(benchmark::kMillisecond);

} // namespace
