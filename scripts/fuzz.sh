#!/usr/bin/env bash
# Runs every fuzz harness of build-fuzz/ (scripts/build-fuzz.sh builds them) for SECONDS each
# (300 by default), JOBS at a time (2 by default), from its seeds into a working corpus of its own
# under build-fuzz/corpus/; prints each harness's runs and its verdict. Exits 1 if one failed.
#   scripts/fuzz.sh [seconds] [harness ...]
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
shift || true
jobs=${JOBS:-2}
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
mapfile -t seeds < <(find . -path ./build -prune -o -path ./build-fuzz -prune -o -type d -path '*/fuzz-corpus/*_fuzzer' -print | sort)
run() {
  local seed=$1 name work log
  name=$(basename "$seed")
  work=build-fuzz/corpus/$name
  log=build-fuzz/corpus/$name.log
  mkdir -p "$work" "build-fuzz/corpus/$name-crashes"
  build-fuzz/fuzz/"$name" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
    -artifact_prefix="build-fuzz/corpus/$name-crashes/" "$work" "$seed" > "$log" 2>&1
  local rc=$? runs
  runs=$(grep -o 'Done [0-9]* runs' "$log" | tail -1)
  if [ $rc -eq 0 ]; then echo "$name: ${runs:-?}, no fault"; else echo "$name: FAULT (exit $rc), see $log"; fi
  return $rc
}
status=0
pids=()
for seed in "${seeds[@]}"; do
  name=$(basename "$seed")
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
  [ -x "build-fuzz/fuzz/$name" ] || { echo "$name: not built"; status=1; continue; }
  run "$seed" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then wait "${pids[0]}" || status=1; pids=("${pids[@]:1}"); fi
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status
