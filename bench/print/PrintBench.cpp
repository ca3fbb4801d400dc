// Printing of the example dossier "Ateliers Vellorin - liasse normale" (every module): the whole run
// into a PDF, its parts (recalculation, cutting, page set-up) and the history preview.
#include "bench/ExampleDossier.h"
#include "main/dossier/DossierLoadForTool.h"
#include "main/output/print/HistoryPreview.h"
#include "main/output/print/PageCutting.h"
#include "main/output/print/PageSetup.h"
#include "main/output/print/PdfCommand.h"
#include "main/output/print/PrintRun.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace zelvane;
using namespace zelvane::print;

namespace {

using bench::ExampleDossier;

bool Skip(benchmark::State& state) { return bench::SkipWithoutExample(state); }

// From the PDF button to the closed file: every element, covers on.
void BM_PrintDossierPdf(benchmark::State& state) {
  if (Skip(state)) return;
  TPrintOptions options = LoadPrintOptions();
  options.Covers = true;
  int pages = 0;
  for (auto _ : state) pages = PrintDossierToPdf(ExampleDossier().Out.filePath(QStringLiteral("dossier.pdf")), options, {}, true);
  state.counters["pages"] = pages;
}
BENCHMARK(BM_PrintDossierPdf)->Unit(benchmark::kMillisecond);

// One of the run's two full recalculations.
void BM_PrintRecalculation(benchmark::State& state) {
  if (Skip(state)) return;
  struct THost : IPrintHost {
    void ShowError(const QString&) override {}
  } host;
  for (auto _ : state) host.Recalculate();
}
BENCHMARK(BM_PrintRecalculation)->Unit(benchmark::kMillisecond);

void BM_CutPagesHistory(benchmark::State& state) {
  if (Skip(state)) return;
  sheet::TBook& book = *shared::GetBookByIndex(shared::biHistory);
  TCutContext context;
  context.BookIndex = shared::biHistory;
  int pages = 0;
  for (auto _ : state) pages = int(TPageCutter(book, context).CutPages(QStringLiteral("HIST1"), QStringLiteral("66000-7000")).size());
  state.counters["pages"] = pages;
}
BENCHMARK(BM_CutPagesHistory)->Unit(benchmark::kMillisecond);

void BM_InitBook(benchmark::State& state) {
  if (Skip(state)) return;
  sheet::TBook& book = *shared::GetBookByIndex(shared::biHistory);
  TPrintOptions options;
  options.Parts[ptHeaderLeft] = {QStringLiteral("Cabinet Morvane & associés"), PartStyle::WithSize(PartStyle::Bold, 12)};
  options.Parts[ptFooterRight].Style = PartStyle::PageNumber;
  TPageCounter counter(1, false, true);
  counter.CountElement(true, 12);
  for (auto _ : state) InitBook(book, options, counter);
}
BENCHMARK(BM_InitBook)->Unit(benchmark::kMicrosecond);

// The pages of "HIST1" and each page drawn as the preview shows it.
void BM_PreviewHistory(benchmark::State& state) {
  if (Skip(state)) return;
  sheet::TBook& book = *shared::GetBookByIndex(shared::biHistory);
  QImage image(QSize(kPreviewUnitsWide, kPreviewUnitsTall).scaled(700, 700, Qt::KeepAspectRatio), QImage::Format_RGB32);
  int pages = 0;
  for (auto _ : state) {
    const QStringList list = HistoryPreviewPages(book);
    for (const QString& page : list) {
      image.fill(Qt::white);
      QPainter p(&image);
      PaintHistoryPreviewPage(p, image.rect(), book, page);
    }
    pages = int(list.size());
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_PreviewHistory)->Unit(benchmark::kMillisecond);

// The history-only example "liasse simplifiée" printed whole with covers (last: it replaces the
// normal example in the books).
void BM_PrintDossierPdfSimplified(benchmark::State& state) {
  if (Skip(state)) return;
  const QString program = QStringLiteral(ZELVANE_PROGRAM_DIR);
  const QString file = program + QStringLiteral("/Dossiers exemples/Ateliers Vellorin - liasse simplifiée.zt7");
  if (!QFileInfo::exists(file)) {
    state.SkipWithError("no simplified example built");
    return;
  }
  dossier::LoadDossierForTool(file, program);
  TPrintOptions options = LoadPrintOptions();
  options.Covers = true;
  int pages = 0;
  for (auto _ : state) pages = PrintDossierToPdf(ExampleDossier().Out.filePath(QStringLiteral("simplifie.pdf")), options, {}, true);
  state.counters["pages"] = pages;
}
BENCHMARK(BM_PrintDossierPdfSimplified)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return bench::RunOffscreenBenchmarks(argc, argv); }
