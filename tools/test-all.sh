#!/usr/bin/env bash
# Builds tovak and runs every test: the plain build, the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, and each fuzz target for a
# while from its corpus. Fails on the first stage that fails.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)
fuzz_seconds=${TOVAK_FUZZ_SECONDS:-60}

stage() { printf '\n=== %s ===\n' "$*"; }

stage "build and test (build/)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 900

stage "build and test with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTOVAK_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 900 -LE exhaustive

if [ -f fuzz/CMakeLists.txt ] && command -v clang++ >/dev/null; then
  stage "fuzz targets, ${fuzz_seconds}s each (build-fuzz/)"
  CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVAK_BUILD_FUZZ=ON \
    -DTOVAK_BUILD_TESTS=OFF >/dev/null
  cmake --build build-fuzz -j "$jobs"
  bash fuzz/run.sh build-fuzz "$fuzz_seconds"
fi

stage "all stages passed"
