#!/usr/bin/env bash
# Sets up and builds everything, then runs the whole test suite twice: once in the optimised
# build (warnings are errors under CI), followed by the install and packaging checks and the
# Windows build under Wine, and once built with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
jobs=$(nproc)

"$root/scripts/setup.sh" "$root/build" -DCMAKE_BUILD_TYPE=Release -DQUORVEL_WERROR=$werror
"$root/scripts/check-format.sh"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"
# Install, library users (pkg-config, find_package), man page, desktop entry, GNU parallel, .deb.
"$root/scripts/check-install.sh" "$root/build"

# Windows: quorvel-solve.exe and quorvel.exe cross-built with MinGW-w64 (scripts/setup.sh
# --windows installs the cross compiler, googletest sources and Wine), the unit suites run under
# Wine, then the .exe driven from here and compared with the Linux build (answers, cache files,
# copied caches, console), and the zip's window under Wine on its own Xvfb (start frame against
# the Linux build's, a pasted cube solved). Skipped, with a note, where apt offers no cross
# compiler or Wine.
if apt-cache show g++-mingw-w64-x86-64-posix wine64 wine googletest >/dev/null 2>&1; then
  "$root/scripts/setup.sh" "$root/build-win" --windows -DCMAKE_BUILD_TYPE=Release \
    -DQUORVEL_WERROR=$werror
  # One wineserver for the prefix through all the console runs: a program started just as the
  # server ends (it lingers a few seconds after its last program) can fail before it runs. Its
  # services are started here, away from ctest, which would otherwise wait for them to close the
  # output of the test that started them. It is stopped before the window check, which needs a
  # server started on the check's own display.
  export WINEPREFIX="$root/build-win/wine"
  trap 'wineserver -k 2>/dev/null || true' EXIT
  wineserver -p
  wine wineboot >/dev/null 2>&1
  ctest --test-dir "$root/build-win" --output-on-failure -j "$jobs"
  "$root/tests/windows/run-under-wine.sh" "$root/build" "$root/build-win"
  wineserver -k
  wineserver -w
  trap - EXIT
  "$root/scripts/check-windows-window.sh" "$root/build" "$root/build-win"
  unset WINEPREFIX
else
  echo "test.sh: no MinGW-w64 cross compiler or Wine from apt here; the Windows build is skipped"
fi

"$root/scripts/setup.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORVEL_WERROR=$werror -DQUORVEL_SANITIZE=ON -DQUORVEL_BUILD_BENCH=OFF
ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"

# Fuzz targets: a clang build of only the libFuzzer targets (no raylib needed), then a short
# smoke run of each so they stay buildable and runnable. Longer runs: build-fuzz/bin/fuzz_* -max_total_time=N
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORVEL_WERROR=$werror -DQUORVEL_BUILD_FUZZ=ON -DQUORVEL_BUILD_EDITOR=OFF -DQUORVEL_BUILD_TESTS=OFF \
  -DQUORVEL_BUILD_BENCH=OFF
cmake --build "$root/build-fuzz" --parallel "$jobs" --target fuzz_solution fuzz_cli_line
"$root/build-fuzz/bin/fuzz_solution" -runs=2000 -seed=1
"$root/build-fuzz/bin/fuzz_cli_line" -runs=2000 -seed=1
