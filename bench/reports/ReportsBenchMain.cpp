// The reports benchmarks run under an offscreen application.
#include "bench/ExampleDossier.h"

int main(int argc, char** argv) { return zelvane::bench::RunOffscreenBenchmarks(argc, argv); }
