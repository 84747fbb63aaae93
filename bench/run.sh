#!/usr/bin/env bash
# The Google Benchmark suite of the hot paths: builds it with
# -DTOVAK_BUILD_BENCH=ON in BUILD_DIR and runs it, nine repetitions of each
# benchmark, reporting their median, mean and spread.
#
#   bench/run.sh [BUILD_DIR] [benchmark options]     (default: build-bench)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-bench}
shift || true
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVAK_BUILD_BENCH=ON \
  -DTOVAK_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target tovak_bench -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
"$build/bench/tovak_bench" --benchmark_repetitions=9 --benchmark_report_aggregates_only=true "$@"
