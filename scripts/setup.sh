#!/usr/bin/env bash
# Shared set-up for run.sh and test.sh: installs the Debian packages the project needs (only the
# missing ones), builds raylib when no installed copy is found, then configures and builds.
#
#   scripts/setup.sh BUILD_DIR [extra cmake arguments...]
#   scripts/setup.sh BUILD_DIR --windows [extra cmake arguments...]
#   scripts/setup.sh --packages          (only the Debian packages, e.g. clang-format before a build)
#
# The cmake arguments may name a configure preset of CMakePresets.json (--preset=release); give
# the preset's own build directory as BUILD_DIR then, so that its build and test presets find it.
#
# --windows cross-builds the Windows programs (quorvel-solve.exe, quorvel.exe) and their tests
# with Debian's MinGW-w64 compilers (cmake/mingw-w64-x86_64.cmake), against a raylib built for
# Windows from the same source, and readies a Wine prefix in BUILD_DIR/wine for running the tests
# (ctest --test-dir BUILD_DIR runs them under Wine).
#
# Safe to run again: every step skips what is already done.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${1:?usage: scripts/setup.sh BUILD_DIR [--windows] [cmake args...] | --packages}
shift
packages_only=0
if [ "$build_dir" = "--packages" ]; then packages_only=1; fi
windows=0
if [ "${1:-}" = "--windows" ]; then
  windows=1
  shift
fi

packages=(
  build-essential cmake pkg-config git ca-certificates
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  # XXH3, the cache files' digest (its header-only form, for the Windows build too)
  libxxhash-dev
  # raylib's X11 desktop backend and GL headers, and the tools that drive the window in tests
  libx11-dev libxrandr-dev libxi-dev libxcursor-dev libxinerama-dev libxext-dev
  libgl-dev libgl1-mesa-dev libgl1-mesa-dri
  xvfb xdotool x11-utils xclip libxdamage-dev libstb-dev
  # a window manager for the window's test on a small screen
  openbox
  # the font built into the window for the texts it adds
  fonts-dejavu-core
  # raylib's source package (dpkg-source, patch), the man page, and the install and packaging
  # checks of test.sh (desktop-file-validate, GNU parallel; file for cpack's shared-library
  # dependencies of the .deb)
  dpkg-dev patch help2man desktop-file-utils parallel file
)
if [ "$windows" = 1 ]; then
  # The MinGW-w64 cross compilers (POSIX threads model, for std::thread), GoogleTest's sources to
  # build for Windows, and Wine to run the tests (wine64 runs the programs, wine is its launcher).
  packages+=(g++-mingw-w64-x86-64-posix googletest wine64 wine)
fi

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

if [ "$packages_only" = 1 ]; then exit 0; fi

mkdir -p "$build_dir"
build_dir=$(cd "$build_dir" && pwd)

# raylib: an installed copy wins; otherwise one built from Debian's source package into .deps/
# (kept when build directories are removed).
windows_args=()
cross=()
if [ "$windows" = 1 ]; then
  windows_args=(--windows)
  # (the benchmarks need Google Benchmark, which Debian has for Linux only)
  cross=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DQUORVEL_BUILD_BENCH=OFF)
fi
raylib_prefix=$("$root/scripts/setup-raylib.sh" "$root/.deps" "${windows_args[@]}")

# Reference vectors somewhere else than ../shared/vectors (a clone elsewhere):
#   QUORVEL_VECTORS_DIR=DIR ./test.sh
vectors=()
if [ -n "${QUORVEL_VECTORS_DIR:-}" ]; then vectors=(-DQUORVEL_VECTORS_DIR="$QUORVEL_VECTORS_DIR"); fi

cmake -S "$root" -B "$build_dir" "${cross[@]}" -DCMAKE_PREFIX_PATH="$raylib_prefix" "${vectors[@]}" "$@"
cmake --build "$build_dir" --parallel "$(nproc)"

# A Wine prefix of the build's own, made once (wineboot takes a while the first time), so that
# test runs do not race to create it.
if [ "$windows" = 1 ] && command -v wine >/dev/null; then
  if [ ! -f "$build_dir/wine/system.reg" ]; then
    echo "Making the Wine prefix $build_dir/wine"
    WINEPREFIX="$build_dir/wine" WINEDEBUG=-all wine wineboot -i
    WINEPREFIX="$build_dir/wine" wineserver -w
  fi
fi
