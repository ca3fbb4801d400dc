#!/bin/sh
# Time from the launch of the main program to its first window mapped, under a virtual display:
# RUNS runs (5 by default), each with a fresh configuration, and their median.
#   bench/first_window.sh [program] [runs]
# program: the built main program (build/program/Zelvane7 by default). Needs Xvfb and xdotool.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
program=${1:-$here/../build/program/Zelvane7}
runs=${2:-5}
[ -x "$program" ] || { echo "no program at $program (build the Zelvane7 target)" >&2; exit 1; }
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "Xvfb and xdotool are needed" >&2; exit 1; }

work=$(mktemp -d)
display=:$((90 + $$ % 50))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
export DISPLAY="$display"
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

times=""
for run in $(seq "$runs"); do
  rm -rf "$work/config" "$work/data"
  mkdir -p "$work/config" "$work/data"
  start=$(date +%s%N)
  ZELVANE_CONFIG_DIR="$work/config" XDG_DATA_HOME="$work/data" QT_QPA_PLATFORM=xcb "$program" >"$work/out.txt" 2>&1 &
  app=$!
  # The first window of the program that is mapped (visible), whatever its title.
  until xdotool search --onlyvisible --pid "$app" >/dev/null 2>&1; do
    kill -0 "$app" 2>/dev/null || { echo "run $run: the program ended before a window showed" >&2; cat "$work/out.txt" >&2; exit 1; }
    sleep 0.005
  done
  end=$(date +%s%N)
  ms=$(( (end - start) / 1000000 ))
  echo "run $run: $ms ms"
  times="$times $ms"
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=""
done
median=$(echo "$times" | tr ' ' '\n' | sed '/^$/d' | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}')
echo "median of $runs: $median ms"
