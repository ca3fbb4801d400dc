// The report of the example dossier "Ateliers Vellorin - liasse normale" (every module): every
// part, the history alone, and the layout of the document once written; a key typed into the whole
// report on its page, until the page shows it.
#include "bench/ExampleDossier.h"
#include "main/dossier/ZelvaneCommentaires.h"
#include "main/output/reports/ReportChoices.h"
#include "main/output/reports/ReportWriter.h"
#include "main/output/reports/forms/FrmReport.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/RichTextEditor.h"
#include "shared/Books.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

using namespace zelvane;
using namespace zelvane::reports;

namespace {

TReportSources Sources() {
  TReportSources s;
  s.History = shared::GetBookByIndex(shared::biHistory).get();
  s.Forecast = shared::GetBookByIndex(shared::biDecision).get();
  s.Valuation = shared::GetBookByIndex(shared::biValuation).get();
  s.Dossier = QStringLiteral("Ateliers Vellorin");
  return s;
}

void Generate(benchmark::State& state, TReportRadio radio) {
  if (bench::SkipWithoutExample(state)) return;
  TReportChoices choices;
  TReportModules modules{.History = true, .Forecast = true, .Valuation = true};
  choices.Arrange(modules);
  choices.Radio(radio);
  richtext::TMiseEnPage page;
  page.EnteteGauche = QStringLiteral("{dossier}");
  page.PiedDroite = QStringLiteral("Page {page}");
  richtext::TRichTextDocument tx;
  TReportWriter writer(tx, dossier::DossierComments());
  int pages = 0;
  double writing = 0, layout = 0; // the breakdown, milliseconds per run
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    writer.GenerateAll(Sources(), choices, page);
    writing += double(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    pages = tx.CurrentPages(); // laid out, as the page shows it
    layout += double(clock.nsecsElapsed()) / 1e6;
  }
  const double runs = double(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["write_ms"] = writing / runs;
  state.counters["layout_ms"] = layout / runs;
  state.counters["rows"] = writer.Rows().Count();
  state.counters["pages"] = pages;
}

// "Générer" with every part chosen: history, the two forecast sheets and the valuation sheets.
void BM_GenerateReport(benchmark::State& state) { Generate(state, TReportRadio::Tout); }
BENCHMARK(BM_GenerateReport)->Unit(benchmark::kMillisecond);

// The history alone.
void BM_GenerateReport_History(benchmark::State& state) { Generate(state, TReportRadio::Historique); }
BENCHMARK(BM_GenerateReport_History)->Unit(benchmark::kMillisecond);

// The forecast sheets alone.
void BM_GenerateReport_Forecast(benchmark::State& state) { Generate(state, TReportRadio::Annuels); }
BENCHMARK(BM_GenerateReport_Forecast)->Unit(benchmark::kMillisecond);

// The valuation sheets alone.
void BM_GenerateReport_Valuation(benchmark::State& state) { Generate(state, TReportRadio::Evaluation); }
BENCHMARK(BM_GenerateReport_Valuation)->Unit(benchmark::kMillisecond);

// A key typed into the whole report shown in its window (about 30 pages), at the start of its
// first page, of its middle page or of its last page, the page painted again: what the analyst
// waits for at each key. The main text is one flow without a page height, which Qt's layout only
// moves after a change; the page map cuts it into pages again from the changed page, up to the first
// page that starts as before. With a page height Qt's layout would lay out again every table after
// the change at each key, so the figure would follow the tables after the caret.
void BM_ReportKeyTyped(benchmark::State& state) {
  if (bench::SkipWithoutExample(state)) return;
  reports::forms::TFrmReport report;
  report.resize(1200, 800);
  report.show();
  report.ArrangeChoices();
  ReportChoices().SelectAll();
  if (!report.GenerateAll()) {
    state.SkipWithError("no report");
    return;
  }
  richtext::TRichTextEditor& editor = report.Editor();
  richtext::TRichTextDocument& tx = report.Document();
  tx.SetSelStart(tx.PageStart(std::max(1, int(tx.CurrentPages() * state.range(0) / 2))));
  editor.setFocus();
  QApplication::processEvents();
  double key = 0, paint = 0; // the breakdown, milliseconds per key
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(&editor, Qt::Key_X);
    QApplication::processEvents();
    key += double(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    editor.viewport()->repaint();
    paint += double(clock.nsecsElapsed()) / 1e6;
  }
  const double keys = double(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["key_ms"] = key / keys;
  state.counters["paint_ms"] = paint / keys;
  report.StoreTimer().stop();
  state.counters["pages"] = tx.CurrentPages();
}
BENCHMARK(BM_ReportKeyTyped)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
