#!/usr/bin/env bash
# Installs, builds and starts the main program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec build/program/GQ130_2014 "$@"
