// Dossier file load, save and header read on a dossier that fills every input cell of the built
// models, with archived history columns.
#include "main/dossier/DossierCopy.h"
#include "main/dossier/DossierLock.h"
#include "main/dossier/DossierModels.h"
#include "main/dossier/RAZZelvane.h"
#include "main/dossier/XmlZelvane.h"
#include "main/dossier/Z6Dossier.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/Sheet.h"
#include "platform/text/FormatSettings.h"
#include "platform/ui/Dialogs.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace zelvane;
using namespace zelvane::dossier;

namespace {

const QString kProgramDir = QStringLiteral(ZELVANE_PROGRAM_DIR);

struct TFixture {
  QTemporaryDir Dir;
  QString File;
  ui::TScriptedMessageSink Sink;
  bool Ready = false;

  TFixture() {
    ui::SetMessageSink(&Sink);
    ini::SetProgramFolder(kProgramDir);
    shared::Modules().NormalHistory = true;
    if (OpenDossierModels(kProgramDir, true).isEmpty()) return;
    RazStore().LoadFiles();
    static TResetServices services; // recalculation reported apart
    SetDossierServices(&services);
    shared::TModules& m = shared::Modules();
    const auto& books = shared::Books();
    m.HistoryModule = books[shared::biHistory] != nullptr;
    m.ForecastModule = books[shared::biDecision] != nullptr;
    m.TreasuryModule = books[shared::biTreasury] != nullptr;
    m.ValuationModule = books[shared::biValuation] != nullptr;
    int n = 0;
    for (const TXmlZelvane::TSavedSheet& s : TXmlZelvane::SavedSheets()) {
      sheet::TBook* book = books[size_t(s.Book)].get();
      if (!book) continue;
      const int sheet = shared::FindSheetIndexNoCase(book, s.Sheet);
      if (sheet > book->NumSheets()) continue;
      book->SetSheet(sheet);
      for (const QString& code : s.Codes) {
        const int col = shared::FindCodeColumn(book, code);
        for (int r = 1; col > 0 && r < book->LastRow(); ++r)
          if (!book->CellFormat(sheet, r, col).Locked && !(s.Book == shared::biParams))
            book->SetNumber(sheet, r, col, 1000.25 + ++n);
      }
    }
    File = Dir.filePath(QStringLiteral("bench.zt7"));
    TXmlZelvane x;
    x.FileName = File;
    if (!x.SaveDossier()) return;
    // Archived history columns, as years go by, until the file is about 1 MB.
    for (int year = 0; year < 12 && QFileInfo(File).size() < 1000000; ++year) {
      x.OpenDocument();
      x.ArchiveHistoColumn(QStringLiteral("3000"), QStringLiteral("Exercice %1").arg(2010 + year), QStringLiteral("31/12/%1").arg(2010 + year),
                           QStringLiteral("archive"));
      QString error;
      if (!x.WriteDocument(error)) return;
    }
    Ready = true;
  }
};

TFixture& Fixture() {
  static TFixture fixture;
  return fixture;
}

void BM_LoadDossier(benchmark::State& state) {
  TFixture& f = Fixture();
  if (!f.Ready) {
    state.SkipWithError("no models built");
    return;
  }
  for (auto _ : state) {
    TXmlZelvane x;
    x.FileName = f.File;
    x.LoadDossier();
  }
  state.counters["file_kB"] = double(QFileInfo(f.File).size()) / 1024;
}
BENCHMARK(BM_LoadDossier)->Unit(benchmark::kMillisecond);

void BM_SaveDossier(benchmark::State& state) {
  TFixture& f = Fixture();
  if (!f.Ready) {
    state.SkipWithError("no models built");
    return;
  }
  const QString out = f.Dir.filePath(QStringLiteral("out.zt7"));
  for (auto _ : state) {
    // Carrying the archives over reads the current file: part of every save.
    DossierState().DossierHasFile = true;
    DossierState().CurrentDossierFile = f.File;
    TXmlZelvane x;
    x.FileName = out;
    // The program's save writes only over the file it found: stamped first, compared before the write.
    x.WriteOver = TDiskStamp::Of(out);
    benchmark::DoNotOptimize(x.SaveDossier());
  }
  state.counters["file_kB"] = double(QFileInfo(out).size()) / 1024;
}
BENCHMARK(BM_SaveDossier)->Unit(benchmark::kMillisecond);

// What the lock and the on-disk check add: the lock taken and the file stamped at open, the file
// compared with its stamp at save, the lock released.
void BM_OpenLockCheck(benchmark::State& state) {
  TFixture& f = Fixture();
  if (!f.Ready) {
    state.SkipWithError("no models built");
    return;
  }
  for (auto _ : state) {
    TDossierLock lock;
    benchmark::DoNotOptimize(lock.Acquire(f.File));
    const TDiskStamp stamp = TDiskStamp::Of(f.File);
    benchmark::DoNotOptimize(TDossierLock::OtherHolder(f.File));
    benchmark::DoNotOptimize(TDiskStamp::Of(f.File) == stamp);
    lock.Release();
  }
}
BENCHMARK(BM_OpenLockCheck)->Unit(benchmark::kMillisecond);

void BM_ReadHeader(benchmark::State& state) {
  TFixture& f = Fixture();
  if (!f.Ready) {
    state.SkipWithError("no models built");
    return;
  }
  for (auto _ : state) {
    TZ6Dossier header(f.File);
    benchmark::DoNotOptimize(header.Nom);
  }
}
BENCHMARK(BM_ReadHeader)->Unit(benchmark::kMillisecond);

// The model recalculation that follows a load, beside the figures above.
void BM_RecalculateModels(benchmark::State& state) {
  TFixture& f = Fixture();
  if (!f.Ready) {
    state.SkipWithError("no models built");
    return;
  }
  for (auto _ : state)
    for (const shared::TBookRef& b : shared::Books())
      if (b) b->RecalcAll();
}
BENCHMARK(BM_RecalculateModels)->Unit(benchmark::kMillisecond);

} // namespace

// Archive of the 1 MB dossier into a ".ztz" copied to another folder, then its restore elsewhere.
void BM_Archive(benchmark::State& state) {
  TFixture& f = Fixture();
  if (!f.Ready) {
    state.SkipWithError("models not built");
    return;
  }
  qputenv("ZELVANE_CONFIG_DIR", f.Dir.filePath(QStringLiteral("config")).toUtf8());
  TDossierCopy copy(TDossierCopy::Archive);
  copy.SourceFolder = f.Dir.path();
  copy.SelectedFile = QFileInfo(f.File).fileName();
  copy.SetDestinationText(f.Dir.filePath(QStringLiteral("usb")));
  for (auto _ : state) {
    f.Sink.Answer(ui::mrOk); // the archive of the previous round is replaced
    if (!copy.Run().Failures.isEmpty()) state.SkipWithError("archive failed");
  }
}
BENCHMARK(BM_Archive)->Unit(benchmark::kMillisecond);

void BM_Restore(benchmark::State& state) {
  TFixture& f = Fixture();
  TDossierCopy archive(TDossierCopy::Archive);
  archive.SourceFolder = f.Dir.path();
  archive.SelectedFile = QFileInfo(f.File).fileName();
  archive.SetDestinationText(f.Dir.path());
  if (!f.Ready || !archive.Run().Failures.isEmpty()) {
    state.SkipWithError("no archive");
    return;
  }
  TDossierCopy copy(TDossierCopy::Restore);
  copy.SourceFolder = f.Dir.path();
  copy.SelectedFile = QFileInfo(f.File).completeBaseName() + QStringLiteral(".ztz");
  copy.SetDestinationText(f.Dir.filePath(QStringLiteral("restored")));
  for (auto _ : state) {
    f.Sink.Answer(ui::mrOk);  // the archive copied again
    f.Sink.Answer(ui::mrYes); // the dossier replaced
    if (!copy.Run().Failures.isEmpty()) state.SkipWithError("restore failed");
  }
}
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond);

// The model books of a dossier opened as the program and the tool open them, each read into a
// book of the dossier's workspace. Last: it leaves fresh models in place of the fixture's.
void BM_OpenModelBooks(benchmark::State& state) {
  if (!Fixture().Ready) {
    state.SkipWithError("no models built");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    shared::ReleaseBooks(); // the previous round's books go outside the figure
    state.ResumeTiming();
    OpenDossierModels(kProgramDir, true);
  }
  // The room the models' cells take (their slots, texts and the formulas set from text).
  std::size_t cells = 0;
  for (const auto& book : shared::Books())
    if (book)
      for (int s = 1; s <= book->NumSheets(); ++s) cells += book->SheetObject(s).MemoryUsage();
  state.counters["cells_MiB"] = double(cells) / (1 << 20);
  shared::ReleaseBooks();
}
BENCHMARK(BM_OpenModelBooks)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
