#!/usr/bin/env bash
# Builds tovak and runs every test: the plain build, the whole tree built
# again with clang (its unit tests run), the same suite under AddressSanitizer
# and UndefinedBehaviorSanitizer, and each fuzz target for a while from its
# corpus. Fails on the first stage that fails.
#
# TOVAK_BUILD_ROOT  where the build directories go (default: the source tree)
# TOVAK_FUZZ_SECONDS  how long each fuzz target runs (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)
fuzz_seconds=${TOVAK_FUZZ_SECONDS:-60}
root=${TOVAK_BUILD_ROOT:-.}
started=$SECONDS

stage() { printf '\n=== %s (at %ds) ===\n' "$*" $((SECONDS - started)); }

stage "build and test ($root/build)"
# The tests are asked for by name: the README's first command configures the
# same directory without them. A compiler warning fails the plain and the
# sanitizer build.
cmake -S . -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVAK_BUILD_TESTS=ON -DTOVAK_WERROR=ON >/dev/null
cmake --build "$root/build" -j"$jobs"
ctest --test-dir "$root/build" --output-on-failure -j"$jobs" --timeout 900 --no-tests=error

# The program and the tests built with clang as well, warnings failing the
# build as with g++: code one compiler takes and the other refuses fails here.
# Its unit tests run; the scripted tests, which drive the program from
# outside, are left to the plain build.
command -v clang++ >/dev/null || { echo "clang++ not found: tools/deps.sh --test installs it" >&2; exit 1; }
stage "build with clang and run the unit tests ($root/build-clang)"
CXX=clang++ cmake -S . -B "$root/build-clang" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVAK_BUILD_TESTS=ON \
  -DTOVAK_WERROR=ON >/dev/null
cmake --build "$root/build-clang" -j"$jobs"
ctest --test-dir "$root/build-clang" --output-on-failure -j"$jobs" --timeout 900 --no-tests=error -L unit

# The sanitizers stop at their first report (halt_on_error, and
# -fno-sanitize-recover for UBSan): a report fails its test. Leaks are
# reported too. The program's own handlers of SIGSEGV and SIGABRT stay in
# charge (they put the terminal back), as the end-to-end tests expect; the
# exhaustive number check is left to the plain build.
stage "build and test with AddressSanitizer and UndefinedBehaviorSanitizer ($root/build-asan)"
cmake -S . -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DTOVAK_SANITIZE=ON -DTOVAK_BUILD_TESTS=ON \
  -DTOVAK_WERROR=ON >/dev/null
cmake --build "$root/build-asan" -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=0:allow_user_segv_handler=1:handle_abort=0:detect_stack_use_after_return=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j"$jobs" --timeout 900 --no-tests=error -LE exhaustive

if [ -f fuzz/CMakeLists.txt ] && command -v clang++ >/dev/null; then
  stage "fuzz targets, ${fuzz_seconds}s each ($root/build-fuzz)"
  CXX=clang++ cmake -S . -B "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVAK_BUILD_FUZZ=ON \
    -DTOVAK_BUILD_TESTS=OFF >/dev/null
  cmake --build "$root/build-fuzz" -j"$jobs"
  bash fuzz/run.sh "$root/build-fuzz" "$fuzz_seconds"
fi

stage "all stages passed"
