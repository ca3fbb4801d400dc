#!/bin/sh
# The zvdossier commands as a terminal user runs them (no display), each as a whole process: for
# each the median of RUNS runs (10 by default) of its wall time, its CPU time (user and system) and
# its peak memory. load, import of a two-year return into a new dossier, expert-xml and
# pdf --covers work on the normal example dossier; start is what every command pays around its
# work: the libraries loaded, the application and the dossier services set up (settings, reset
# files), a missing dossier reported, the end.
#   bench/tool_commands.sh [build folder] [runs] [command...]
# The return comes from build/bench/sample_return (the benchmarks' build).
# ZVDOSSIER names another build of the tool (kept in the program folder, beside the models).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
runs=${2:-10}
[ $# -ge 2 ] && shift 2 || shift $#
tool=${ZVDOSSIER:-$build/program/zvdossier}
[ -x "$tool" ] || { echo "no $tool (build the zvdossier target)" >&2; exit 1; }
[ -x "$build/bench/sample_return" ] || { echo "no $build/bench/sample_return (build the sample_return target)" >&2; exit 1; }
w=$(mktemp -d)
trap 'rm -rf "$w"' EXIT INT TERM
mkdir -p "$w/config" "$w/data"
"$build/bench/sample_return" "$w/liasses.edi"
exec env -u DISPLAY -u WAYLAND_DISPLAY ZELVANE_CONFIG_DIR="$w/config" XDG_DATA_HOME="$w/data" \
  python3 - "$here" "$tool" "$runs" "$w" "$build/program/Dossiers exemples/Ateliers Vellorin - liasse normale.zt7" "$@" <<'PY'
import os, sys
sys.path.insert(0, sys.argv[1])
from process_timing import measure
tool, runs, w, example = sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]
wanted = sys.argv[6:]
commands = [
    ("start", [tool, "load", os.path.join(w, "missing.zt7")], None, 1),
    ("load", [tool, "load", example], None),
    ("import", [tool, "import", os.path.join(w, "liasses.edi"), os.path.join(w, "import.zt7")], os.path.join(w, "import.zt7")),
    ("expert-xml", [tool, "expert-xml", example, os.path.join(w, "expert.xml")], None),
    ("pdf --covers", [tool, "pdf", example, os.path.join(w, "dossier.pdf"), "--covers"], None),
]
for name, argv, fresh, *code in commands:
    if wanted and name.split()[0] not in wanted:
        continue
    # An import writes a new dossier each run.
    figures = measure(argv, runs, (lambda: os.path.exists(fresh) and os.remove(fresh)) if fresh else None, *code)
    if figures is None:
        sys.exit(f"{name} failed: {' '.join(argv)}")
    print("%-13s wall %7.3f s   cpu %7.3f s   peak %6.1f MiB" % ((name,) + figures))
PY
