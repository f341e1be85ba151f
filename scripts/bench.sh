#!/usr/bin/env bash
# Runs every benchmark of a build (build/release unless given): bench/<area>/*_bench.
# With --short each runs once, briefly (what `make test` does, so that the benchmarks
# are compiled and run on every submission); without it, in full (`make bench`).
# Usage: scripts/bench.sh [--short] [build folder]
set -uo pipefail
short=0
if [ "${1:-}" = "--short" ]; then
  short=1
  shift
fi
build=${1:-build/release}
shopt -s nullglob
benches=("$build"/bench/*/*_bench)
if [ ${#benches[@]} -eq 0 ]; then
  echo "no benchmarks in $build/bench (build the release preset first)" >&2
  exit 1
fi
failed=0
for b in "${benches[@]}"; do
  [ -x "$b" ] || continue
  echo "== $b"
  if [ $short -eq 1 ]; then
    # One short run: the loop benchmark's own wall time comes from TROMBLE_BENCH_SECONDS.
    TROMBLE_BENCH_SECONDS=0.5 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
      QT_QPA_PLATFORM=offscreen HOST_DIALOG_ANSWERS= \
      "$b" --benchmark_min_time=0.01 --benchmark_repetitions=1 || { echo "FAILED: $b"; failed=1; }
  else
    "$b" || { echo "FAILED: $b"; failed=1; }
  fi
done
exit $failed
