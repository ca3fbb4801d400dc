// Converting 2,000 export files of one company each (50 MB in all, three years each) into year
// tables, into an empty folder and into one where every table exists already, against merely
// reading the files and cutting their lines into fields, and against merely creating the tables'
// files. The argument is the number of worker threads; the CPU time of the
// benchmarks with threads is that of the whole process.
#include "converter/core/ConversionRun.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <thread>
#include <vector>

using namespace zelvane::converter;
namespace paradox = zelvane::paradox;

namespace {

constexpr int kFiles = 2000;
constexpr qint64 kTotalBytes = 50LL * 1000 * 1000;
constexpr int kYears = 3;

struct TCorpus {
  QTemporaryDir Dir{QDir::currentPath() + "/converter-bench-XXXXXX"};
  QStringList Files;
  qint64 Bytes = 0;

  TCorpus() {
    const qint64 perFile = kTotalBytes / kFiles;
    for (int f = 0; f < kFiles; ++f) {
      QByteArray text = "\"SOCIETE " + QByteArray::number(f) + " S.A.\",\"\",\"2003\",\"2002\",\"2001\"\r\n";
      text += "\"1\",\"DATECLOT\",\"31/12/2003\",\"31/12/2002\",\"31/12/2001\"\r\n";
      text += "\"1\",\"NB MOIS\",12,12,12\r\n";
      text += "\"1\",\"NOM\",\"SOCIETE\",\"SOCIETE\",\"SOCIETE\"\r\n";
      for (int line = 0; text.size() < perFile - 60; ++line) {
        text += "\"1\",\"C" + QByteArray::number(100000 + line) + "\",";
        for (int y = 0; y < kYears; ++y) {
          text += QByteArray::number((line * 7919 + y * 104729 + f) % 10000000 / 100.0, 'f', 2);
          text += y + 1 < kYears ? "," : "\r\n";
        }
      }
      const QString path = Dir.path() + QStringLiteral("/export%1.asc").arg(f, 4, 10, QLatin1Char('0'));
      QFile file(path);
      if (!file.open(QIODevice::WriteOnly)) std::abort();
      file.write(text);
      Files << path;
      Bytes += text.size();
    }
  }
};

TCorpus& Corpus() {
  static TCorpus corpus;
  return corpus;
}

QString Texts(int id) { return QStringLiteral("[%1] ").arg(id); }

void BM_ReadAndSplit(benchmark::State& state) {
  TCorpus& corpus = Corpus();
  for (auto _ : state) {
    size_t total = 0;
    TExportFile file;
    TExportFile::TFieldStore store;
    std::vector<std::string_view> fields;
    for (const QString& path : corpus.Files) {
      if (!file.Load(path)) std::abort();
      const char sep = file.ProposedSeparator().value_or(',');
      const int years = file.YearCount(sep);
      fields.resize(static_cast<size_t>(1 + years));
      for (int j = 0; j < file.LineCount(); ++j) {
        store.clear();
        if (TExportFile::Split(file.Line(j), 2, 1 + years, sep, fields.data(), store) == TCellKind::Numeric) ++total;
        for (const std::string_view field : fields) total += field.size();
      }
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(state.iterations() * corpus.Bytes);
}
BENCHMARK(BM_ReadAndSplit)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_ConvertAll(benchmark::State& state) {
  TCorpus& corpus = Corpus();
  for (auto _ : state) {
    state.PauseTiming();
    auto out = std::make_unique<QTemporaryDir>(QDir::currentPath() + "/converter-out-XXXXXX");
    state.ResumeTiming();
    TConversionRun run(corpus.Files, out->path(), {false, false, {}, static_cast<int>(state.range(0))}, Texts, nullptr);
    run.Run();
    if (run.ConvertedCount() != kFiles || run.Tables().size() != kFiles * kYears) std::abort();
    state.PauseTiming();
    out.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * corpus.Bytes);
}
BENCHMARK(BM_ConvertAll)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->MinTime(3);

// The same conversion into a folder that holds every table already: each table replaces one of
// the same company, through the atomic replace.
void BM_ConvertReplacing(benchmark::State& state) {
  TCorpus& corpus = Corpus();
  QTemporaryDir out(QDir::currentPath() + "/converter-out-XXXXXX");
  const TConversionOptions options{false, false, {}, static_cast<int>(state.range(0))};
  TConversionRun(corpus.Files, out.path(), options, Texts, nullptr).Run();
  for (auto _ : state) {
    TConversionRun run(corpus.Files, out.path(), options, Texts, nullptr);
    run.Run();
    if (run.ConvertedCount() != kFiles || run.Tables().size() != kFiles * kYears) std::abort();
  }
  state.SetBytesProcessed(state.iterations() * corpus.Bytes);
}
BENCHMARK(BM_ConvertReplacing)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->MinTime(3);

// The floor set by the file system: the files of every year table of the corpus, with the bytes a
// conversion gives them, merely created and written (in place, as new tables are) by `threads`.
void BM_WriteTableFilesOnly(benchmark::State& state) {
  static const std::vector<std::pair<QString, QByteArray>> files = [] {
    TCorpus& corpus = Corpus();
    QTemporaryDir out(QDir::currentPath() + "/converter-out-XXXXXX");
    TConversionRun run(corpus.Files, out.path(), {false, false, {}, 4}, Texts, nullptr);
    run.Run();
    std::vector<std::pair<QString, QByteArray>> all;
    for (const QString& name : QDir(out.path()).entryList(QDir::Files, QDir::Name)) {
      QFile file(out.path() + "/" + name);
      if (!file.open(QIODevice::ReadOnly)) std::abort();
      all.emplace_back(name, file.readAll());
    }
    return all;
  }();
  const int threads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto out = std::make_unique<QTemporaryDir>(QDir::currentPath() + "/converter-out-XXXXXX");
    state.ResumeTiming();
    std::atomic<size_t> next{0};
    auto work = [&] {
      for (size_t i; (i = next++) < files.size();) {
        paradox::TStagedFiles staged;
        if (!staged.Write(out->path() + "/" + files[i].first, files[i].second) || !staged.Commit()) std::abort();
      }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    state.PauseTiming();
    out.reset();
    state.ResumeTiming();
  }
  double bytes = 0;
  for (const auto& file : files) bytes += static_cast<double>(file.second.size());
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["MB_written"] = bytes / 1e6;
}
BENCHMARK(BM_WriteTableFilesOnly)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->MinTime(3);

} // namespace

BENCHMARK_MAIN();
