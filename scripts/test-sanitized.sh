#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitized/ and runs the whole test suite, UBSan stopping at its first
# report. Not part of CI: it takes several times as long as the plain build.
#   scripts/test-sanitized.sh [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-$(nproc)}"
cmake -S . -B build-sanitized -G Ninja -DCMAKE_BUILD_TYPE=Release -DGQ_SANITIZE=ON
cmake --build build-sanitized -j "$jobs"
export QT_QPA_PLATFORM=offscreen
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
ctest --test-dir build-sanitized --output-on-failure -j "$jobs" "$@"
