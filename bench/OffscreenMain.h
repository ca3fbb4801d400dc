#pragma once
// The body of a benchmark program's main under an offscreen application of type TApp
// (QGuiApplication, or QApplication where windows are made).
#include <QByteArray>
#include <benchmark/benchmark.h>

#include <functional>
#include <utility>
#include <vector>

namespace zelvane::bench {

// What a fixture kept in a static must undo while the application still stands (its windows):
// done by RunOffscreen once the benchmarks have run, the last given first.
inline std::vector<std::function<void()>>& BeforeAppEndsList() {
  static std::vector<std::function<void()>> list;
  return list;
}
inline void BeforeAppEnds(std::function<void()> undo) { BeforeAppEndsList().push_back(std::move(undo)); }

template <class TApp>
int RunOffscreen(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TApp app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (auto& list = BeforeAppEndsList(); !list.empty();) {
    const std::function<void()> undo = std::move(list.back());
    list.pop_back();
    undo();
  }
  return 0;
}

} // namespace zelvane::bench
