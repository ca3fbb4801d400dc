// Load and save of a workbook of 100,000 formula cells with styles and names (about 5 MB); the
// steps of the recalculation race (a dossier-sized workbook of 192,000 formulas loaded, fully
// recalculated and saved) one by one, and its sheets' text compressed by the package writer beside
// libdeflate's and zlib's level 1; the model books of a dossier opened in one workspace.
#include "bench/RaceBook.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/io/BookFile.h"
#include "platform/sheet/io/ZipPackage.h"

#include <libdeflate.h>
#include <malloc.h>
#include <zlib.h>

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <memory>
#include <random>

using namespace zelvane::sheet;

namespace {

// The fixture has 4 sheets of 6,250 rows. Each row holds 8 number cells and 4 formula cells, which
// gives 200,000 numbers beside the 100,000 formulas.
constexpr int kSheets = 4;
constexpr int kRows = 6250; // 4 formula columns a row on 4 sheets: 100,000 formula cells
constexpr int kValueCols = 8;

// Builds the styled 100,000-formula workbook once, recalculates it and writes it as xlsx. The file
// lives in Dir, and Dir lives as long as the fixture. Path and Size serve the load and save
// benchmarks.
struct TFixture {
  QTemporaryDir Dir;
  QString Path;
  qint64 Size = 0;

  TFixture() {
    TWorkspace space;
    TWorkbook& book = space.AddBook(QStringLiteral("bench.xlsx"));
    TBookFormat format;
    format.Attach(book);
    // The fixed seed makes every run write the same values, so file sizes and times compare
    // between runs.
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> value(-1e6, 1e6);
    std::vector<std::uint32_t> styles;
    // Twelve formats are interned, and Intern returns the id kept in styles. The font and fill
    // colours change with i, so no two formats are equal. A cell takes styles[(r + c) % 12], so
    // row 1, column 1 gets styles[2].
    for (int i = 0; i < 12; ++i) {
      TCellFormat f;
      f.Font.Bold = i % 2;
      f.Font.Color = 0x100000u * std::uint32_t(i);
      f.Fill = {i % 3 ? 1 : 0, 0xE0E0E0u + std::uint32_t(i), kAutoColor};
      f.Borders[beBottom].Style = i % 4;
      f.NumberFormat = i % 3 ? QStringLiteral("# ##0.00") : QStringLiteral("0.0%");
      f.Locked = i % 5 != 0;
      styles.push_back(format.Styles.Intern(f));
    }
    // All sheets exist before any is filled, because sheet 1's formulas name the last sheet.
    for (int s = 1; s <= kSheets; ++s) book.AddSheet(QStringLiteral("Feuille %1").arg(s));
    for (int s = 1; s <= kSheets; ++s) {
      TSheet& sheet = book.Sheet(s);
      // The previous sheet wraps around: Feuille 1 reads Feuille 4, and Feuille 2 reads Feuille 1.
      const QString prev = book.Sheet(s == 1 ? kSheets : s - 1).Name();
      for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kValueCols; ++c) {
          sheet.SetNumber(r, c, std::round(value(random) * 100) / 100); // amounts in cents
          sheet.SetStyle(r, c, styles[std::size_t(r + c) % styles.size()]);
        }
        const QString row = QString::number(r);
        sheet.SetFormula(r, kValueCols + 1, QStringLiteral("A%1*B%1+C%1").arg(row));
        sheet.SetFormula(r, kValueCols + 2, QStringLiteral("SUM(A%1:H%1)").arg(row));
        sheet.SetFormula(r, kValueCols + 3, QStringLiteral("IF(G%1>0,G%1/2,-H%1)").arg(row));
        // %1 is the row, %2 the previous sheet and %3 is r % 50. On sheet 2, row 51 this gives
        // Feuille 1!G51+Taux1.
        sheet.SetFormula(r, kValueCols + 4, QStringLiteral("%2!G%1+Taux%3").arg(row, prev).arg(r % 50));
        sheet.SetStyle(r, kValueCols + 1, styles[3]);
      }
      format.Sheet(sheet).Layout.SetColWidth(1, 2000);
      format.Sheet(sheet).Layout.SetFrozen(1, 1);
    }
    // TauxN refers to Feuille 1!$A$(N+1), so Taux0 is A1 and Taux49 is A50. These cover every r %
    // 50 used above.
    for (int n = 0; n < 50; ++n)
      book.DefineName(QStringLiteral("Taux%1").arg(n), QStringLiteral("Feuille 1!$A$%1").arg(n + 1));
    // Recalculating before the write puts computed values into the saved file.
    space.FullRecalc();
    Path = Dir.filePath(QStringLiteral("bench.xlsx"));
    WriteBookFile(Path, book, format, TBookFileType::Xlsx);
    Size = QFileInfo(Path).size();
  }
};

// The fixture is a function-local static, so it is built on first use. Each benchmark calls it
// before its loop, which keeps building the file out of the timing.
TFixture& Fixture() {
  static TFixture f;
  return f;
}

// Each round reads into a fresh workspace and format, so every load starts from empty.
void BM_LoadWorkbook(benchmark::State& state) {
  TFixture& f = Fixture();
  for (auto _ : state) {
    auto space = std::make_unique<TWorkspace>();
    auto format = std::make_unique<TBookFormat>();
    TWorkbook& book = space->AddBook(QStringLiteral("bench.xlsx"));
    ReadBookFile(f.Path, book, *format);
    benchmark::DoNotOptimize(book.SheetCount());
    state.PauseTiming(); // closing the book is not part of the load
    format.reset();
    space.reset();
    state.ResumeTiming();
  }
  state.counters["file_MB"] = double(f.Size) / 1e6;
}

// The book is read once, untimed. Every round then writes the same book over saved.xlsx, and
// file_MB gives the size of the last write.
void BM_SaveWorkbook(benchmark::State& state) {
  TFixture& f = Fixture();
  TWorkspace space;
  TWorkbook& book = space.AddBook(QStringLiteral("bench.xlsx"));
  TBookFormat format;
  ReadBookFile(f.Path, book, format);
  const QString out = f.Dir.filePath(QStringLiteral("saved.xlsx"));
  for (auto _ : state) WriteBookFile(out, book, format, TBookFileType::Xlsx);
  state.counters["file_MB"] = double(QFileInfo(out).size()) / 1e6;
}

// The race's workbook: an input sheet and eight formula sheets of 4,000 rows, each reading the
// previous one (arithmetic, IF, SUM over rows and running totals, ROUND, MAX/MIN).
constexpr int kRaceRows = 4000;

// Fills the race workbook with 4,000 rows, recalculates it and writes it once. Every race
// benchmark reads this one file.
struct TRaceFixture {
  QTemporaryDir Dir;
  QString Path;
  TRaceFixture() {
    TWorkspace space;
    TWorkbook& book = space.AddBook(QStringLiteral("race.xlsx"));
    TBookFormat format;
    format.Attach(book);
    zelvane::bench::FillRaceBook(book, kRaceRows, true);
    space.FullRecalc();
    Path = Dir.filePath(QStringLiteral("race.xlsx"));
    WriteBookFile(Path, book, format, TBookFileType::Xlsx);
  }
};

TRaceFixture& Race() {
  static TRaceFixture f;
  return f;
}

// The workspace and format sit on the heap, so a benchmark can drop a whole loaded book with one
// reset. Book points into Space and is valid only while Space lives. Both members are set up
// before the constructor body adds the book.
struct TLoaded {
  std::unique_ptr<TWorkspace> Space = std::make_unique<TWorkspace>();
  std::unique_ptr<TBookFormat> Format = std::make_unique<TBookFormat>();
  TWorkbook* Book = nullptr;
  explicit TLoaded(const QString& path) {
    Book = &Space->AddBook(QStringLiteral("race.xlsx"));
    ReadBookFile(path, *Book, *Format);
  }
};

void BM_RaceLoad(benchmark::State& state) {
  TRaceFixture& f = Race();
  double heap = 0;
  for (auto _ : state) {
    // The heap growth of the load alone is measured, divided by the formula count with timing
    // paused. The counter keeps the last round's figure.
    const std::size_t before = mallinfo2().uordblks;
    auto loaded = std::make_unique<TLoaded>(f.Path);
    state.PauseTiming();
    heap = double(mallinfo2().uordblks - before) / double(loaded->Space->FormulaCount());
    loaded.reset();
    state.ResumeTiming();
  }
  state.counters["heap bytes/formula"] = heap;
}

// One load serves every round, so each round recalculates a book that has already been
// recalculated. The rate counter divides the sum of all rounds' evaluations by the measured time.
void BM_RaceFullRecalc(benchmark::State& state) {
  TLoaded loaded(Race().Path);
  std::size_t evaluated = 0;
  for (auto _ : state) evaluated += loaded.Space->FullRecalc().Evaluated;
  state.counters["evaluations/s"] = benchmark::Counter(double(evaluated), benchmark::Counter::kIsRate);
}

// The first full recalculation after a load, as `zvsheet recalc` meets it: the order is built,
// then every formula computed (BM_RaceFullRecalc keeps the order of its first round).
void BM_RaceFirstFullRecalc(benchmark::State& state) {
  // The book is read again, untimed, each round, so every timed recalculation is a first one.
  std::size_t evaluated = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto loaded = std::make_unique<TLoaded>(Race().Path);
    state.ResumeTiming();
    evaluated += loaded->Space->FullRecalc().Evaluated;
    state.PauseTiming();
    loaded.reset();
    state.ResumeTiming();
  }
  state.counters["evaluations/s"] = benchmark::Counter(double(evaluated), benchmark::Counter::kIsRate);
}

// The book is recalculated once, untimed. Each round then saves the same book over saved.xlsx.
void BM_RaceSave(benchmark::State& state) {
  TRaceFixture& f = Race();
  TLoaded loaded(f.Path);
  loaded.Space->FullRecalc();
  const QString out = f.Dir.filePath(QStringLiteral("saved.xlsx"));
  for (auto _ : state) WriteBookFile(out, *loaded.Book, *loaded.Format, TBookFileType::Xlsx);
}

// What `zvsheet recalc` does with the race's file, without starting a process.
void BM_RaceLoadRecalcSave(benchmark::State& state) {
  TRaceFixture& f = Race();
  const QString out = f.Dir.filePath(QStringLiteral("raced.xlsx"));
  for (auto _ : state) {
    // Load, full recalculation and save are all timed. Only freeing the book is left out.
    auto loaded = std::make_unique<TLoaded>(f.Path);
    loaded->Space->FullRecalc();
    WriteBookFile(out, *loaded->Book, *loaded->Format, TBookFileType::Xlsx);
    state.PauseTiming();
    loaded.reset();
    state.ResumeTiming();
  }
}

// The race's sheets as saved (their text, 14 MB) compressed on one thread: 0 by the package writer
// (ISA-L's level 1), 1 by libdeflate's level 1, 2 by zlib's level 1 (the floor's). Each text's
// CRC-32 is taken as the writer takes it.
void BM_RaceSheetsDeflated(benchmark::State& state) {
  // Setup loads, recalculates and saves the race book, then reads its worksheet parts back as
  // plain strings. The timed loop then compresses the very bytes the writer produced.
  TRaceFixture& f = Race();
  TLoaded loaded(f.Path);
  loaded.Space->FullRecalc();
  const QString saved = f.Dir.filePath(QStringLiteral("deflated.xlsx"));
  WriteBookFile(saved, *loaded.Book, *loaded.Format, TBookFileType::Xlsx);
  QFile file(saved);
  if (!file.open(QIODevice::ReadOnly)) {
    state.SkipWithError("the race's book was not saved");
    return;
  }
  TZipReader zip(file.readAll(), saved);
  std::vector<std::string> texts;
  std::size_t bytes = 0;
  // Only parts under xl/worksheets/ are taken. Their summed size is the input for the throughput
  // figure.
  for (const QString& part : zip.Parts())
    if (part.startsWith(QLatin1String("xl/worksheets/"))) {
      const QByteArray text = zip.Read(part);
      texts.emplace_back(text.constData(), std::size_t(text.size()));
      bytes += texts.back().size();
    }
  // kind comes from the arguments 0, 1 and 2 in the registration further down.
  const int kind = int(state.range(0));
  libdeflate_compressor* libdeflate = libdeflate_alloc_compressor(1);
  z_stream zlib{};
  // A window of -15 makes zlib emit raw deflate data with no zlib header or trailer.
  deflateInit2(&zlib, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string out;
  std::size_t packed = 0;
  for (auto _ : state) {
    packed = 0;
    for (const std::string& t : texts) {
      // The CRC is computed for every kind, so all three carry the same checksum cost. Only the
      // package writer takes it as an argument.
      const std::uint32_t crc = PartCrc(0, t);
      if (kind == 0) {
        packed += DeflateWhole(t, 1, &crc).Data.size();
        continue;
      }
      // The output buffer only grows, to at least the input size plus an eighth plus 4,096 bytes.
      // A 1,000,000-byte text asks for 1,129,096 bytes.
      out.resize(std::max(out.size(), t.size() + t.size() / 8 + 4096));
      if (kind == 1) {
        packed += libdeflate_deflate_compress(libdeflate, t.data(), t.size(), out.data(), out.size());
      } else {
        // Resetting reuses one stream for every text. After the reset, total_out counts only this
        // text's output.
        deflateReset(&zlib);
        zlib.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(t.data()));
        zlib.avail_in = uInt(t.size());
        zlib.next_out = reinterpret_cast<Bytef*>(out.data());
        zlib.avail_out = uInt(out.size());
        deflate(&zlib, Z_FINISH);
        packed += zlib.total_out;
      }
    }
  }
  libdeflate_free_compressor(libdeflate);
  deflateEnd(&zlib);
  state.SetLabel(kind == 0 ? "package writer" : kind == 1 ? "libdeflate 1" : "zlib 1");
  // Throughput is counted in uncompressed input bytes: rounds times the total text size. packed_MB
  // comes from the last round.
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
  state.counters["text_MB"] = double(bytes) / 1e6;
  state.counters["packed_MB"] = double(packed) / 1e6;
}

// The nine model books of a dossier, read into one workspace as the shell opens them.
void BM_OpenDossierModels(benchmark::State& state) {
  // The books are read in this order. If any file is absent, the benchmark is skipped before a
  // round runs.
  const char* const models[] = {"admin.ztw", "histo.ztw", "histo-s.ztw", "decis.ztw", "annuel.ztw",
                                "tres.ztw", "eval.ztw", "trevix.ztw", "personnel.ztw"};
  const QDir program(QStringLiteral(ZELVANE_PROGRAM_DIR));
  for (const char* m : models)
    if (!QFileInfo::exists(program.filePath(QString::fromLatin1(m)))) {
      state.SkipWithError("the model books are not built (target zv_models)");
      return;
    }
  std::size_t formulas = 0;
  for (auto _ : state) {
    // Each round opens every book into a fresh workspace, with one format per book. The formats
    // are cleared before the workspace is freed.
    auto space = std::make_unique<TWorkspace>();
    std::vector<std::unique_ptr<TBookFormat>> formats;
    for (const char* m : models) {
      const QString name = QString::fromLatin1(m);
      formats.push_back(std::make_unique<TBookFormat>());
      ReadBookFile(program.filePath(name), space->AddBook(name), *formats.back());
    }
    state.PauseTiming();
    // The formula count is read with timing paused, after all nine books are in.
    formulas = space->FormulaCount();
    formats.clear();
    space.reset();
    state.ResumeTiming();
  }
  state.counters["books"] = double(std::size(models));
  state.counters["formulas"] = double(formulas);
}

} // namespace

// The race benchmarks run first and the fixture's load and save last. Each benchmark runs for at
// least two seconds.
BENCHMARK(BM_RaceLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RaceFullRecalc)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// This one is timed in wall time, so its evaluation rate counts wall seconds rather than the CPU
// time of the thread.
BENCHMARK(BM_RaceFirstFullRecalc)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_RaceSave)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RaceLoadRecalcSave)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RaceSheetsDeflated)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenDossierModels)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoadWorkbook)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveWorkbook)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
