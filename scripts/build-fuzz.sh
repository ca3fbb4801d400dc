#!/usr/bin/env bash
# Builds every fuzz harness (libFuzzer, clang, sanitizers) into build-fuzz/, and only what they link.
# The test command runs this so that a harness the distribution's clang cannot compile fails CI.
set -euo pipefail
cd "$(dirname "$0")/.."
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DZELVANE_FUZZ=ON -DZELVANE_TESTS=OFF \
  -DZELVANE_BENCH=OFF > /dev/null
mapfile -t harnesses < <(cmake --build build-fuzz --target help | sed -n 's/^\([a-z0-9_]*_fuzzer\): .*/\1/p' | sort -u)
if [ "${#harnesses[@]}" -eq 0 ]; then
  echo "build-fuzz.sh: no fuzz harness found" >&2
  exit 1
fi
cmake --build build-fuzz --parallel "$(nproc)" --target "${harnesses[@]}" "$@"
