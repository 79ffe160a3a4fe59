#!/usr/bin/env bash
# Shared set-up for run.sh and test.sh: installs the Debian packages the project needs (only the
# missing ones), builds raylib when no installed copy is found, then configures and builds.
#
#   scripts/setup.sh BUILD_DIR [extra cmake arguments...]
#
# Safe to run again: every step skips what is already done.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${1:?usage: scripts/setup.sh BUILD_DIR [cmake args...]}
shift

packages=(
  build-essential cmake pkg-config git ca-certificates
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  # raylib's X11 desktop backend and GL headers, and the tools that drive the window in tests
  libx11-dev libxrandr-dev libxi-dev libxcursor-dev libxinerama-dev libxext-dev
  libgl-dev libgl1-mesa-dev libgl1-mesa-dri
  xvfb xdotool x11-utils xclip libxdamage-dev zlib1g-dev
  # raylib's source package (dpkg-source, patch), the man page, and the install and packaging
  # checks of test.sh (desktop-file-validate, GNU parallel)
  dpkg-dev patch help2man desktop-file-utils parallel
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing Debian packages: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

mkdir -p "$build_dir"
build_dir=$(cd "$build_dir" && pwd)

# raylib: an installed copy wins; otherwise one built from Debian's source package into .deps/
# (kept when build directories are removed).
raylib_prefix=$("$root/scripts/setup-raylib.sh" "$root/.deps")

# Reference vectors somewhere else than ../shared/vectors (a clone elsewhere):
#   QUORVEL_VECTORS_DIR=DIR ./test.sh
vectors=()
if [ -n "${QUORVEL_VECTORS_DIR:-}" ]; then vectors=(-DQUORVEL_VECTORS_DIR="$QUORVEL_VECTORS_DIR"); fi

cmake -S "$root" -B "$build_dir" -DCMAKE_PREFIX_PATH="$raylib_prefix" "${vectors[@]}" "$@"
cmake --build "$build_dir" --parallel "$(nproc)"
