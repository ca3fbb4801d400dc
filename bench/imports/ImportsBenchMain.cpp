// The imports benchmarks run under an offscreen application with widgets (the sources load into the main window).
#include "bench/OffscreenMain.h"

#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char** argv) { return zelvane::bench::RunOffscreen<QApplication>(argc, argv); }
