#!/usr/bin/env bash
# Configures and builds the suite (Release) into build/; ZELVANE_BENCH=OFF leaves the benchmarks out.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" -DZELVANE_BENCH="${ZELVANE_BENCH:-ON}" > /dev/null
cmake --build build --parallel "$(nproc)"
