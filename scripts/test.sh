#!/usr/bin/env bash
# Installs what building, running and testing need, builds everything and runs
# every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh --tests
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)"
