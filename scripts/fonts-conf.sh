#!/usr/bin/env bash
# Writes a fontconfig file that holds only the fonts of the font packages scripts/install-deps.sh
# installs, so that the tests see the fonts of a new machine whatever else this one has.
# Usage: scripts/fonts-conf.sh OUT.conf   (then FONTCONFIG_FILE=OUT.conf)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: scripts/fonts-conf.sh OUT.conf}
packages=$(grep -o '\bfonts-[a-z0-9][a-z0-9.+-]*' scripts/install-deps.sh | sort -u)
files=$(for p in $packages; do dpkg -L "$p" 2>/dev/null; done | grep -E '\.(ttf|otf|ttc|pfb|pcf\.gz)$' | sort -u)
if [ -z "$files" ]; then
  echo "fonts-conf: none of the font packages is installed ($packages)" >&2
  exit 1
fi
dirs=$(dirname $files | sort -u)
cache="$(cd "$(dirname "$out")" && pwd)/fontconfig-cache"
{
  echo '<?xml version="1.0"?>'
  echo '<!DOCTYPE fontconfig SYSTEM "fonts.dtd">'
  echo '<fontconfig>'
  # The system's rules (aliases such as Arial -> Liberation Sans), then only the packages' fonts.
  echo '  <include ignore_missing="yes">/etc/fonts/conf.d</include>'
  echo "  <cachedir>$cache</cachedir>"
  echo '  <selectfont><rejectfont><glob>*</glob></rejectfont><acceptfont>'
  for f in $files; do echo "    <glob>$f</glob>"; done
  echo '  </acceptfont></selectfont>'
  for d in $dirs; do echo "  <dir>$d</dir>"; done
  echo '</fontconfig>'
} > "$out"
