#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the programs need.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
packages() {
  $SUDO apt-get install "$@" --no-install-recommends \
  build-essential cmake ninja-build ccache pkg-config mold lld \
  qt6-base-dev libqt6opengl6-dev qt6-charts-dev qt6-translations-l10n libgl-dev \
  libpugixml-dev libzip-dev libdeflate-dev libisal-dev pxlib-dev mdbtools-dev libcurl4-openssl-dev libfreexl-dev \
  libgtest-dev libgmock-dev libbenchmark-dev libcrypto++-dev clang libclang-rt-14-dev \
  python3 python3-openpyxl python3-aiosmtpd openssl python3-xlwt mdbtools poppler-utils unzip xvfb xauth fonts-dejavu-core locales \
  desktop-file-utils shared-mime-info fonts-symbola fonts-liberation2 \
  libqt6sql6-ibase firebird3.0-server-core firebird3.0-utils qtkeychain-qt6-dev gnome-keyring dbus
}
# A machine that has every package is left as it is: no package lists fetched.
if plan=$(packages --simulate 2>/dev/null) && ! grep -q '^Inst ' <<<"$plan"; then
  :
else
  $SUDO apt-get update -qq
  packages -y -qq > /dev/null
fi
# Desktop locales with a decimal comma, for the tests that run the analysis under them.
for loc in fr_FR de_DE; do
  if ! locale -a 2>/dev/null | grep -qi "^${loc}\.utf-\?8$"; then
    $SUDO localedef -i "$loc" -f UTF-8 "$loc.UTF-8"
  fi
done
