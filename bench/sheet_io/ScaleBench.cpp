// How the race's cost grows with its workbook: `zvsheet recalc` on the race's workbook (192,000
// formulas, no cached values) and on copies of 2, 4 and 8 times its rows, each run a process of its
// own as the race runs it; beside it the floor (race_floor: the same parts inflated, parsed,
// deflated at zlib level 1 and written, on one thread). Figures: wall time, CPU time, minor page
// faults of the process (its peak memory is left to race.sh: a spawned child's peak counts the
// spawning process's); the CPU-time exponent from 1x to 8x.
#include "bench/RaceBook.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/io/BookFile.h"

#include <benchmark/benchmark.h>
#include <zip.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

using namespace zelvane;

namespace {

const std::string kZvsheet = ZELVANE_PROGRAM_DIR "/zvsheet";
const std::string kFloor = ZELVANE_BENCH_DIR "/race_floor";

struct TChildRun {
  double Wall = 0, Cpu = 0, Faults = 0;
  bool Ok = false;
};

TChildRun RunChild(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  TChildRun run;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return run;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.Cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  run.Faults = double(usage.ru_minflt);
  run.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

// The race's workbook at Times its rows, zvsheet's output for it kept stored (the floor's bytes
// to deflate).
struct TScaleFiles {
  std::string In, Out, Stored, FloorOut;
  double InMB = 0;
  bool Ok = false;
};

bool StoreCopy(const std::string& from, const std::string& to) {
  int error = 0;
  zip_t* in = zip_open(from.c_str(), ZIP_RDONLY, &error);
  zip_t* out = zip_open(to.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!in || !out) return false;
  // The parts' texts stay where they are until the package is closed: no reallocation moves a
  // short text out from under its source.
  std::vector<std::string> keep;
  keep.reserve(std::size_t(std::max<zip_int64_t>(zip_get_num_entries(in, 0), 0)));
  for (zip_int64_t i = 0, n = zip_get_num_entries(in, 0); i < n; ++i) {
    zip_stat_t st;
    zip_stat_index(in, zip_uint64_t(i), 0, &st);
    std::string& text = keep.emplace_back(st.size, '\0');
    zip_file_t* f = zip_fopen_index(in, zip_uint64_t(i), 0);
    if (!f || zip_fread(f, text.data(), st.size) != zip_int64_t(st.size)) return false;
    zip_fclose(f);
    zip_source_t* s = zip_source_buffer(out, text.data(), text.size(), 0);
    const zip_int64_t at = zip_file_add(out, st.name, s, ZIP_FL_OVERWRITE);
    if (at < 0 || zip_set_file_compression(out, zip_uint64_t(at), ZIP_CM_STORE, 0) != 0) return false;
  }
  zip_discard(in);
  return zip_close(out) == 0;
}

const TScaleFiles& Files(int times) {
  static QTemporaryDir dir;
  static std::map<int, TScaleFiles> made;
  auto it = made.find(times);
  if (it != made.end()) return it->second;
  TScaleFiles& f = made[times];
  const std::string base = dir.path().toStdString() + "/race" + std::to_string(times);
  f.In = base + ".xlsx";
  f.Out = base + "-zv.xlsx";
  f.Stored = base + "-stored.zip";
  f.FloorOut = base + "-floor.zip";
  {
    sheet::TWorkspace space;
    sheet::TWorkbook& book = space.AddBook(QStringLiteral("race.xlsx"));
    sheet::TBookFormat format;
    format.Attach(book);
    bench::FillRaceBook(book, 4000 * times, true);
    sheet::WriteBookFile(QString::fromStdString(f.In), book, format, sheet::TBookFileType::Xlsx);
  }
  f.InMB = double(QFileInfo(QString::fromStdString(f.In)).size()) / (1 << 20);
  f.Ok = RunChild({kZvsheet, "recalc", f.In, f.Out}).Ok && StoreCopy(f.Out, f.Stored);
  return f;
}

void Report(benchmark::State& state, const TScaleFiles& f, const std::vector<TChildRun>& runs) {
  std::vector<TChildRun> sorted = runs;
  std::sort(sorted.begin(), sorted.end(), [](const TChildRun& a, const TChildRun& b) { return a.Cpu < b.Cpu; });
  const TChildRun& median = sorted[sorted.size() / 2];
  state.counters["cpu_ms"] = median.Cpu * 1000;
  state.counters["faults"] = median.Faults;
  state.counters["faults/MB"] = median.Faults / f.InMB;
  state.counters["file_MiB"] = f.InMB;
}

void Measure(benchmark::State& state, bool floor) {
  const int times = int(state.range(0));
  const TScaleFiles& f = Files(times);
  if (!f.Ok) {
    state.SkipWithError("zvsheet or race_floor is missing, or failed");
    return;
  }
  std::vector<TChildRun> runs;
  for (auto _ : state) {
    const TChildRun run = floor ? RunChild({kFloor, f.In, f.Stored, f.FloorOut}) : RunChild({kZvsheet, "recalc", f.In, f.Out});
    if (!run.Ok) {
      state.SkipWithError("the run failed");
      return;
    }
    state.SetIterationTime(run.Wall);
    runs.push_back(run);
  }
  Report(state, f, runs);
}

void BM_RaceScaleZvsheet(benchmark::State& state) { Measure(state, false); }
void BM_RaceScaleFloor(benchmark::State& state) { Measure(state, true); }

// The CPU-time exponent from 1x to 8x (1.0: linear) and the faults per megabyte at 8x against 1x,
// from the medians of runs taken in turn; and zvsheet's CPU time against the floor's at 1x and 8x.
void BM_RaceScaleExponent(benchmark::State& state) {
  const TScaleFiles& one = Files(1);
  const TScaleFiles& eight = Files(8);
  if (!one.Ok || !eight.Ok) {
    state.SkipWithError("zvsheet or race_floor is missing, or failed");
    return;
  }
  std::vector<double> cpu1, cpu8, f1, f8, floor1, floor8;
  for (auto _ : state) {
    const TChildRun a = RunChild({kZvsheet, "recalc", one.In, one.Out});
    const TChildRun b = RunChild({kZvsheet, "recalc", eight.In, eight.Out});
    const TChildRun c = RunChild({kFloor, one.In, one.Stored, one.FloorOut});
    const TChildRun d = RunChild({kFloor, eight.In, eight.Stored, eight.FloorOut});
    cpu1.push_back(a.Cpu), cpu8.push_back(b.Cpu), f1.push_back(a.Faults / one.InMB), f8.push_back(b.Faults / eight.InMB);
    floor1.push_back(c.Cpu), floor8.push_back(d.Cpu);
    state.SetIterationTime(a.Wall + b.Wall + c.Wall + d.Wall);
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  state.counters["cpu_exponent"] = std::log(median(cpu8) / median(cpu1)) / std::log(8.0);
  state.counters["faults/MB_8x_vs_1x"] = median(f8) / median(f1);
  state.counters["cpu_1x_vs_floor"] = median(cpu1) / median(floor1);
  state.counters["cpu_8x_vs_floor"] = median(cpu8) / median(floor8);
}

} // namespace

BENCHMARK(BM_RaceScaleZvsheet)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaceScaleFloor)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaceScaleExponent)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
