#!/usr/bin/env bash
# Builds the fuzz targets with clang, AddressSanitizer and UBSan into
# build-fuzz/, then runs each for the given seconds (default 60), four at a
# time, each from its seeds and its own corpus. Prints per target the runs made,
# the findings (crash, leak, time-out and out-of-memory inputs left in
# build-fuzz/findings/<target>/) and the inputs that ran slowly (over 10 s,
# mostly a busy machine; replay them to tell). Inputs are of 64 KB at most, the
# report reader's of 4 MiB (it reads in blocks of 64 KB and a report of 1 MiB
# or more in memory of another kind). Exits non-zero on any finding.
#   fuzz/run.sh [seconds] [target...]
set -uo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
build=build-fuzz
jobs="${FUZZ_JOBS:-4}"

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGQ_FUZZ=ON >/dev/null || exit 1
targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
  for d in fuzz/seeds/*/; do targets+=("$(basename "$d")"); done
fi
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}" >/dev/null || {
  cmake --build "$build" -j 1 --target "${targets[@]/#/fuzz_}" 2>&1 | tail -30; exit 1; }

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
export QT_QPA_PLATFORM=offscreen

max_len() {
  case "$1" in
    informe_xrp) echo $((4 << 20)) ;;
    *) echo 65536 ;;
  esac
}

run_one() {
  local t="$1"
  local corpus="$build/corpus/$t" findings="$build/findings/$t"
  mkdir -p "$corpus" "$findings"
  rm -f "$findings"/*
  "$build/fuzz/fuzz_$t" "$corpus" "fuzz/seeds/$t" -max_total_time="$seconds" -timeout=30 \
      -rss_limit_mb=2048 -max_len="$(max_len "$t")" -print_final_stats=1 -artifact_prefix="$findings/" \
      >"$build/findings/$t.log" 2>&1
  local runs found slow
  runs=$(grep -E "^stat::number_of_executed_units" "$build/findings/$t.log" | awk '{print $2}')
  found=$(find "$findings" -type f ! -name 'slow-unit-*' | wc -l)
  slow=$(find "$findings" -type f -name 'slow-unit-*' | wc -l)
  printf '%-22s runs %-10s findings %-3s slow %s\n' "$t" "${runs:-?}" "$found" "$slow"
}
export -f run_one max_len
export build seconds

printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} | sort
total=$(find "$build/findings" -mindepth 2 -type f ! -name 'slow-unit-*' | wc -l)
[ "$total" -eq 0 ]
