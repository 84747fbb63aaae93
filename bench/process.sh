#!/usr/bin/env bash
# Whole-process figures of tovak, and the comparison with GNU units, in one
# run: builds the program (RelWithDebInfo) and the floor program
# (bench/key_floor.c) in BUILD_DIR, then drives them on a
# pseudo-terminal of 25 x 80 (bench/process.py). Prints the figures as
# Markdown tables, the machine first.
#
#   bench/process.sh [BUILD_DIR]        (default: build-process)
#
# Needs python3, GNU units (Debian package units) and Linux /proc; the other
# build tools as for the program (tools/deps.sh installs them all). Options
# after BUILD_DIR go to process.py (--start-runs N, --sessions N,
# --idle-seconds S). TOVAK_STATIC_RUNTIME=ON in the environment measures the
# build that links the C++ runtime and tinfo in (default OFF: the shared
# libraries, as packaged).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-process}
shift || true
command -v units >/dev/null || { echo "GNU units is missing (apt-get install units)" >&2; exit 2; }

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVAK_BUILD_TESTS=OFF \
  -DTOVAK_STATIC_RUNTIME="${TOVAK_STATIC_RUNTIME:-OFF}" >/dev/null
cmake --build "$build" --target tovak -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
# The floor program, in C and outside the project: it uses nothing of tovak.
# Beside it the same floor loading the shared libraries the program loads
# (the C++ runtime and tinfo), for the share of the runtime's loading; with
# the runtime linked in there is nothing more to load.
"${CC:-cc}" -std=c11 -O2 -o "$build/key_floor" bench/key_floor.c
if [ "${TOVAK_STATIC_RUNTIME:-OFF}" = ON ]; then
  cp "$build/key_floor" "$build/key_floor_linked"
else
  "${CC:-cc}" -std=c11 -O2 -o "$build/key_floor_linked" bench/key_floor.c -Wl,--no-as-needed \
    $(pkg-config --libs tinfo 2>/dev/null || echo -ltinfo) -lstdc++ -lm
fi
python3 bench/process.py --tovak "$build/tovak" --floor "$build/key_floor" \
  --linked-floor "$build/key_floor_linked" "$@"
