#pragma once
// The body of a benchmark program's main under an offscreen application of type TApp
// (QGuiApplication, or QApplication where windows are made).
#include <QByteArray>
#include <benchmark/benchmark.h>

namespace zelvane::bench {

template <class TApp>
int RunOffscreen(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TApp app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

} // namespace zelvane::bench
