#!/usr/bin/env bash
# Installs what is needed and builds into build/: the targets given, or else
# everything. With --tests the test packages are installed too and the test
# programs and benchmarks are built (GQ_TESTS); without it the build keeps
# what it was configured with (the tests when GoogleTest was found at the
# first configure).
#   scripts/build.sh [--tests] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
config=()
if [ "${1:-}" = "--tests" ]; then
  shift
  bash scripts/install-deps.sh --tests
  config+=(-DGQ_TESTS=ON)
else
  bash scripts/install-deps.sh
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "${config[@]}"
if [ "$#" -gt 0 ]; then
  cmake --build build -j "$(nproc)" --target "$@"
else
  cmake --build build -j "$(nproc)"
fi
