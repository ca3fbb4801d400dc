// The Nembra source against the loopback service: both exchanges (a three-year answer of about
// 2,000 elements) and a look-up of every mapped code; and one look-up alone.
#include "main/imports/NembraObj.h"
#include "main/imports/tests/NembraService.h"
#include "platform/ini/Folders.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace zelvane;

namespace {

struct TNembraBench {
  QTemporaryDir Dir;
  std::unique_ptr<imports::testing::TNembraService> Service;
  QStringList Codes;
  TNembraBench() {
    qputenv("XDG_DATA_HOME", Dir.filePath("data").toLocal8Bit());
    ini::SetProgramFolder(QStringLiteral(ZELVANE_PROGRAM_DIR));
    // 667 elements a year beside the closing date: 2,001 in the answer.
    Service = std::make_unique<imports::testing::TNembraService>(
        QStringList{QStringLiteral(ZELVANE_PROGRAM_DIR "/nembra/equivalence.xml"), QStringLiteral("667")});
    QFile map(QStringLiteral(ZELVANE_PROGRAM_DIR "/nembra/equivalence.xml"));
    map.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(map.readAll()).section(QStringLiteral("nembra:_ComptesConsolides"), 0, 0);
    static const QRegularExpression code(QStringLiteral("<nembra:_(\\w+)>\\w+</"));
    for (auto m = code.globalMatch(text); m.hasNext();) Codes << m.next().captured(1);
  }
};

TNembraBench& Bench() {
  // Never freed (benchmarks may run to the process's end): its service ends with this process.
  static TNembraBench* b = new TNembraBench;
  return *b;
}

void BM_NembraLoad(benchmark::State& state) {
  TNembraBench& b = Bench();
  if (b.Service->Port <= 0) return state.SkipWithError("python3 is needed for the loopback service");
  int found = 0;
  for (auto _ : state) {
    imports::TNembraObj source(b.Service->Settings());
    source.Open(QStringLiteral("123456789"));
    source.LoadExercice(source.Exercices.value(1));
    found = 0;
    for (const QString& c : b.Codes) found += !source.GetValue(c).isEmpty();
  }
  state.counters["lookups"] = double(b.Codes.size());
  state.counters["found"] = found;
}
BENCHMARK(BM_NembraLoad)->Unit(benchmark::kMillisecond);

void BM_NembraLookup(benchmark::State& state) {
  TNembraBench& b = Bench();
  if (b.Service->Port <= 0) return state.SkipWithError("python3 is needed for the loopback service");
  imports::TNembraObj source(b.Service->Settings());
  source.Open(QStringLiteral("123456789"));
  source.LoadExercice(source.Exercices.value(1));
  qsizetype i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(source.GetValue(b.Codes[i]));
    i = (i + 1) % b.Codes.size();
  }
}
BENCHMARK(BM_NembraLookup)->Unit(benchmark::kNanosecond);

} // namespace
