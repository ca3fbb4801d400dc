#!/usr/bin/env bash
# Registers the dossier file types (.zt7, .ztz, .ztf) and the desktop entry of Zelvane7, so that
# the file manager opens dossiers in the running program. For the current user by default.
#   --uninstall   removes them
#   --system      for every user, into /usr/local/share (asks first; needs root)
#   --program P   the Zelvane7 to register (default: build/program/Zelvane7)
set -euo pipefail
cd "$(dirname "$0")/.."
program="$PWD/build/program/Zelvane7"
action=()
system=0
while [ $# -gt 0 ]; do
  case "$1" in
    --uninstall) action=(--uninstall) ;;
    --system) system=1 ;;
    --program) shift; program="$(realpath "${1:?--program needs a path}")" ;;
    -h|--help) sed -n '2,7p' "$0"; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
  shift
done
if [ ! -x "$program" ]; then
  echo "$program is not built (scripts/build.sh)" >&2
  exit 1
fi
if [ "$system" = 1 ]; then
  read -r -p "Write the file types for every user into /usr/local/share? [y/N] " answer
  case "$answer" in
    y|Y|yes|o|O|oui) ;;
    *) echo "nothing done"; exit 0 ;;
  esac
  exec env XDG_DATA_HOME=/usr/local/share "$program" --register-file-types "${action[@]}"
fi
exec "$program" --register-file-types "${action[@]}"
