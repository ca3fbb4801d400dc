#!/usr/bin/env bash
# Builds the suite with AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/ and
# runs the tests there; any sanitizer report fails its test.
#   scripts/sanitize.sh                  every target, every test
#   scripts/sanitize.sh REGEX TARGET...  only these targets, only the tests matching REGEX
# JOBS (default 3) sets the build and test parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-3}"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVANE_SANITIZE=ON -DZELVANE_BENCH=OFF
regex=""
if [ $# -gt 0 ]; then
  regex="$1"
  shift
fi
if [ $# -gt 0 ]; then
  cmake --build build-sanitize -j "$jobs" --target "$@"
else
  cmake --build build-sanitize -j "$jobs"
fi
export QT_QPA_PLATFORM=offscreen
# Leaks of the toolkit's libraries are not ours to mend; memory errors and undefined behaviour are.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd build-sanitize
if [ -n "$regex" ]; then
  ctest --output-on-failure -j "$jobs" --timeout 900 -R "$regex"
else
  ctest --output-on-failure -j "$jobs" --timeout 900
fi
