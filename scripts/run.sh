#!/usr/bin/env bash
# Installs, builds what running needs (the programs and their data, not the
# tests) and starts the main program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh gq_programas
exec build/program/GQ130_2014 "$@"
