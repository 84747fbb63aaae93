#!/usr/bin/env bash
# Installs what building and testing tovak needs, where it is missing (Debian).
set -euo pipefail

need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
for pkg in cmake g++ make pkg-config libgtest-dev libncurses-dev tmux ncurses-term \
           libbenchmark-dev clang libclang-rt-14-dev groff-base man-db units locales python3 dpkg-dev \
           nlohmann-json3-dev; do
  have_pkg "$pkg" || need+=("$pkg")
done

if [ ${#need[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${need[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}" >/dev/null
fi
