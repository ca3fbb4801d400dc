#!/usr/bin/env bash
# Sets up a fresh machine, builds the suite and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
if [ -x build/program/Lanceur/ZelvaneLauncher ]; then
  exec build/program/Lanceur/ZelvaneLauncher "$@"
fi
exec build/program/Zelvane7 "$@"
