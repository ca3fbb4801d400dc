#!/usr/bin/env bash
# Sets up a fresh machine, builds the suite and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The benchmarks are not tests: `bash scripts/build.sh` builds them.
ZELVANE_BENCH=OFF bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
