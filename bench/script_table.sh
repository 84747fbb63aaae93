#!/usr/bin/env bash
# `tovak --table LENGTH --format csv` against GNU units converting the same
# amount into every unit of the table, and `tovak --batch` writing every table
# in both modes against GNU units doing as many conversions, side by side in
# one run: builds the
# program (RelWithDebInfo) with its runtime linked in (BUILD_DIR-static) and
# with the shared libraries (BUILD_DIR-shared), and beside each an empty
# program linked the same way (the shared one loads the libraries tovak
# loads: libtinfo, libstdc++, libm), then runs bench/script_table.py.
#
#   bench/script_table.sh [BUILD_DIR] [script_table.py options]   (default: build-script)
#
# Needs python3 and GNU units (Debian package units).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-script}
shift || true
command -v units >/dev/null || { echo "GNU units is missing (apt-get install units)" >&2; exit 2; }

jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4
for mode in static shared; do
  runtime=$([ "$mode" = static ] && echo ON || echo OFF)
  cmake -S . -B "$build-$mode" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVAK_BUILD_TESTS=OFF \
    -DTOVAK_STATIC_RUNTIME="$runtime" >/dev/null
  cmake --build "$build-$mode" --target tovak -j "$jobs" >/dev/null
done
echo 'int main() { return 0; }' > "$build-static/empty.cpp"
"${CXX:-c++}" -O2 -static-libstdc++ -static-libgcc -o "$build-static/empty" "$build-static/empty.cpp"
"${CXX:-c++}" -O2 -o "$build-shared/empty" "$build-static/empty.cpp" -Wl,--no-as-needed \
  $(pkg-config --libs tinfo 2>/dev/null || echo -ltinfo) -lstdc++ -lm
python3 bench/script_table.py \
  --program "runtime linked in=$build-static/tovak:$build-static/empty" \
  --program "shared libraries=$build-shared/tovak:$build-shared/empty" "$@"
