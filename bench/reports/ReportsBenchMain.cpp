// The reports benchmarks run under an offscreen application with widgets (the mosaic makes windows).
#include "bench/OffscreenMain.h"

#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char** argv) { return zelvane::bench::RunOffscreen<QApplication>(argc, argv); }
