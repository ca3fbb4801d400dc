#!/bin/sh
# The recalculation race by CPU time: zvsheet, Gnumeric and LibreOffice on the race's workbook in
# one run, side by side; for each the median of RUNS runs (5 by default) of its wall time, its CPU
# time (user and system, children included) and its peak memory, then the peers' ratios to zvsheet.
#   bench/race_cpu.sh [zvsheet] [runs]
# The workbook is the one ../shared/bench/race.sh makes (run it once first). Peers not installed
# are left out; they are measured against, never needed.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
zv=${1:-$here/../build/program/zvsheet}
runs=${2:-5}
w=${TMPDIR:-/tmp}/zvrace
[ -f "$w/dossier_like.xlsx" ] || { echo "no $w/dossier_like.xlsx: run ../shared/bench/race.sh once" >&2; exit 1; }
mkdir -p "$w/lo"
exec python3 - "$here" "$zv" "$runs" "$w" <<'PY'
import os, shutil, sys
sys.path.insert(0, sys.argv[1])
from process_timing import measure
zv, runs, w = sys.argv[2], int(sys.argv[3]), sys.argv[4]
book = os.path.join(w, "dossier_like.xlsx")
racers = [("zvsheet", [zv, "recalc", book, os.path.join(w, "zv.xlsx")])]
if shutil.which("ssconvert"):
    racers.append(("gnumeric", [shutil.which("ssconvert"), "--recalc", book, os.path.join(w, "gn.xlsx")]))
if shutil.which("soffice"):
    racers.append(("libreoffice", [shutil.which("soffice"), "--headless", "--norestore", "--calc", "--convert-to", "xlsx",
                                   "--outdir", os.path.join(w, "lo"), book]))
figures = {}
for name, argv in racers:
    figures[name] = measure(argv, runs)
    if figures[name] is None:
        sys.exit(f"{name} failed")
    print("%-12s wall %7.3f s   cpu %7.3f s   peak %6.1f MiB" % ((name,) + figures[name]))
z = figures["zvsheet"]
for name, f in figures.items():
    if name != "zvsheet":
        print("%s / zvsheet: wall %.1fx   cpu %.1fx   memory %.2fx" % (name, f[0] / z[0], f[1] / z[1], f[2] / z[2]))
PY
