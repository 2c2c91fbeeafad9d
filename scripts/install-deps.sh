#!/usr/bin/env bash
# Installs the Debian packages the project needs: to build and run the
# programs, and with --tests also what the tests need (GoogleTest, an
# independent barcode reader, test servers and tools, the FUSE mount the
# shared-folder tests use (bindfs, sshfs), clang for the fuzz targets).
# Safe to run more than once.
#   scripts/install-deps.sh [--tests]
set -euo pipefail

tests=0
for a in "$@"; do
  case "$a" in
    --tests) tests=1 ;;
    *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
  esac
done

# Building and running the programs.
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev libqt6svg6 libgl-dev
  qt6-translations-l10n      # Qt's own texts (file dialog, standard buttons) in Spanish
  libsqlite3-dev
  libzint-dev
  libzip-dev
  libcurl4-openssl-dev
  zlib1g-dev
  fonts-dejavu-core fonts-liberation
  xdg-utils                  # opens the help pages and the settings file in the desktop's programs
  unzip                      # the README's restore: lists and extracts the automatic backup's copies
)

# The tests, and the fuzz targets.
test_packages=(
  lld                        # links the test programs faster than the default linker
  libgtest-dev libgmock-dev googletest
  libzxing-dev               # tests: an independent reader of the printed barcodes
  python3 openssl            # tests: a loopback TLS web server with its own certificate
  python3-pyftpdlib          # tests: a loopback FTP server (run with /usr/bin/python3)
  poppler-utils              # tests: the printed PDF files read back
  bindfs fuse3               # tests: a folder mounted as a network file system behaves (fuse3: the
                             # mount helpers of sshfs, which conflict with the older fuse package)
  sshfs openssh-sftp-server  # tests: an SFTP mount served through a pipe (no network, no daemon)
  faketime                   # tests: a workstation whose machine's clock is ahead or behind
  clang libclang-rt-14-dev   # fuzz/run.sh only: clang with libFuzzer
)
if [ "$tests" -eq 1 ]; then packages+=("${test_packages[@]}"); fi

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
