#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages that building tovak needs and
# that are missing; uses sudo when not run as root.
#
#   tools/deps.sh           build and run the program: compiler, CMake,
#                           make, pkg-config, the terminfo library tinfo
#                           with its headers (libncurses-dev; curses itself
#                           is not used), the JSON library
#                           (nlohmann-json3-dev, headers only)
#   tools/deps.sh --test    also what tools/test-all.sh needs: GoogleTest,
#                           tmux and terminal descriptions for the end-to-end
#                           tests, python3, locales, man and groff, the
#                           package tools (dpkg-dev, lintian), zsh for its
#                           completion's test, clang with its runtime
#                           libraries for the clang build and the fuzz
#                           targets, and GNU units for the comparison of the
#                           catalogues
#   tools/deps.sh --bench   also what bench/run.sh and bench/process.sh need:
#                           Google Benchmark, GNU units, python3
# The options may be combined.
set -euo pipefail

want=(g++ cmake make pkg-config libncurses-dev nlohmann-json3-dev)
for option in "$@"; do
  case $option in
    --test) want+=(libgtest-dev tmux ncurses-term python3 locales groff-base man-db dpkg-dev lintian zsh clang units strace) ;;
    --bench) want+=(libbenchmark-dev units python3) ;;
    *) echo "usage: tools/deps.sh [--test] [--bench]" >&2; exit 2 ;;
  esac
done

have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
updated=""
update() {
  [ -n "$updated" ] || $sudo apt-get update -qq
  updated=yes
}

# The runtime libraries of clang (libFuzzer and the sanitizers): the
# unversioned package where Debian has one, else the one of clang's version.
if [[ " ${want[*]} " == *" clang "* ]]; then
  if ! apt-cache show libclang-rt-dev >/dev/null 2>&1; then
    update
  fi
  if apt-cache show libclang-rt-dev >/dev/null 2>&1; then
    want+=(libclang-rt-dev)
  else
    version=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n 1)
    [ -n "$version" ] || { echo "tools/deps.sh: cannot tell the version of clang" >&2; exit 1; }
    want+=("libclang-rt-$version-dev")
  fi
fi

need=()
for pkg in "${want[@]}"; do
  have_pkg "$pkg" || [[ " ${need[*]} " == *" $pkg "* ]] || need+=("$pkg")
done

if [ ${#need[@]} -gt 0 ]; then
  echo "Installing: ${need[*]}"
  update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}" >/dev/null
fi
