#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Safe to run more than once.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  lld                        # links the test programs faster than the default linker
  qt6-base-dev qt6-svg-dev libqt6svg6 libgl-dev
  qt6-translations-l10n      # Qt's own texts (file dialog, standard buttons) in Spanish
  libsqlite3-dev
  libzint-dev
  libzip-dev
  libcurl4-openssl-dev
  zlib1g-dev
  libgtest-dev libgmock-dev googletest
  libzxing-dev
  unzip                      # tests: an independent reader of the ZIP archives
  python3 openssl            # tests: a loopback TLS web server with its own certificate
  python3-pyftpdlib          # tests: a loopback FTP server (run with /usr/bin/python3)
  fonts-dejavu-core fonts-liberation
  poppler-utils
  xdg-utils
  clang libclang-rt-14-dev   # fuzz/run.sh only: clang with libFuzzer
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
