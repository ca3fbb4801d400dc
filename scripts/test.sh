#!/usr/bin/env bash
# Sets up a fresh machine, builds the suite and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The benchmarks are not tests: `bash scripts/build.sh` builds them.
ZELVANE_BENCH=OFF bash scripts/build.sh
# The fuzz harnesses are compiled (not run), so a harness clang cannot build fails here.
bash scripts/build-fuzz.sh
export QT_QPA_PLATFORM=offscreen
# Only the fonts the install brings, as on a new machine, with a font cache of this run's own.
fonts=$(mktemp -d)
trap 'rm -rf "$fonts"' EXIT
bash scripts/fonts-conf.sh "$fonts/fonts.conf"
export FONTCONFIG_FILE="$fonts/fonts.conf" XDG_CACHE_HOME="$fonts/cache"
cd build
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
