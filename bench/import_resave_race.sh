#!/bin/sh
# An import and a resave started together on one dossier, ROUNDS times (200 by default), the resave
# a little later each round: prints how many rounds ran and how many saves said done were lost.
#   bench/import_resave_race.sh [rounds] [build folder]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
rounds=${1:-200}
build=${2:-$here/../build}
QT_QPA_PLATFORM=offscreen ZELVANE_RACE_ROUNDS=$rounds \
  exec "$build/main/imports/main_imports_tests" --gtest_filter=ImportTool.ImportAndResaveAtOnceLoseNoSave
