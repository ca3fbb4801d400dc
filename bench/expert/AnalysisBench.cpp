// Full analysis of the shipped knowledge base on the sample dossier: the run alone (every object,
// trends, criteria, score, export.log), and the reload of the dossier followed by the period
// choice and the run.
#include "SessionExpert.h"

#include <benchmark/benchmark.h>

using namespace zelvane;
using namespace zelvane::expert;

namespace {

using bench::TSession;

void BM_Run(benchmark::State& state) {
  TSession s;
  for (auto _ : state) s.Builder->Run();
}
BENCHMARK(BM_Run)->Unit(benchmark::kMillisecond);

void BM_ReloadChoiceAndRun(benchmark::State& state) {
  TSession s;
  for (auto _ : state) {
    s.Module->ChargeExpert();
    s.Builder->Reload();
    TChoixPeriodes choix;
    choix.Remplit(*s.Builder);
    choix.Valide(*s.Builder);
  }
}
BENCHMARK(BM_ReloadChoiceAndRun)->Unit(benchmark::kMillisecond);

void BM_BuildReloadAndRun(benchmark::State& state) {
  TSession s;
  for (auto _ : state) {
    s.Builder.reset();
    s.Builder = std::make_unique<TExpertBuilder>();
    s.Builder->Reload();
    TChoixPeriodes choix;
    choix.Remplit(*s.Builder);
    choix.Valide(*s.Builder);
  }
}
BENCHMARK(BM_BuildReloadAndRun)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
