#!/usr/bin/env bash
# Sets up and builds everything, checks the formatting, then runs the configurations of
# CMakePresets.json in turn, each set up and built by scripts/setup.sh and tested through its test
# preset: the optimised build (release; warnings are errors under CI) with the whole test suite,
# the install and packaging checks among it (label install), then the Windows build under Wine,
# then the build with AddressSanitizer and UndefinedBehaviorSanitizer (sanitize) with the same
# tests, then the fuzz targets (fuzz). The inner loop while working: ctest --preset unit.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
jobs=$(nproc)
# The build and test presets are read from the working directory.
in_root() { (cd "$root" && "$@"); }

# The packages first: the format check needs clang-format.
"$root/scripts/setup.sh" --packages
"$root/scripts/check-format.sh"

"$root/scripts/setup.sh" "$root/build" --preset=release -DQUORVEL_WERROR=$werror
# With the install, library users (pkg-config, find_package), man page, desktop entry, GNU
# parallel, .deb: scripts/check-install.sh, the test quorvel_install.
in_root ctest --preset release -j "$jobs"

# Windows: quorvel-solve.exe and quorvel.exe cross-built with MinGW-w64 (scripts/setup.sh
# --windows installs the cross compiler, googletest sources and Wine), the unit suites run under
# Wine, then the .exe driven from here and compared with the Linux build (answers, cache files,
# copied caches, console), and the zip's window under Wine on its own Xvfb (start frame against
# the Linux build's, a pasted cube solved). Skipped, with a note, where apt offers no cross
# compiler or Wine.
if apt-cache show g++-mingw-w64-x86-64-posix wine64 wine googletest >/dev/null 2>&1; then
  "$root/scripts/setup.sh" "$root/build-win" --windows --preset=windows -DQUORVEL_WERROR=$werror
  # One wineserver for the prefix through all the console runs: a program started just as the
  # server ends (it lingers a few seconds after its last program) can fail before it runs. Its
  # services are started here, away from ctest, which would otherwise wait for them to close the
  # output of the test that started them. It is stopped before the window check, which needs a
  # server started on the check's own display.
  export WINEPREFIX="$root/build-win/wine"
  trap 'wineserver -k 2>/dev/null || true' EXIT
  wineserver -p
  wine wineboot >/dev/null 2>&1
  # A fresh prefix may still be settling after its first boot: a program run then can fail to
  # start at all (no output, status 1, seen once in 20 runs). One program first, and a test whose
  # program never started is run once more; a test that fails for its own reasons fails twice.
  wine cmd /c exit >/dev/null 2>&1 || true
  in_root ctest --preset windows -j "$jobs" --repeat until-pass:2
  "$root/tests/windows/run-under-wine.sh" "$root/build" "$root/build-win"
  wineserver -k
  wineserver -w
  trap - EXIT
  "$root/scripts/check-windows-window.sh" "$root/build" "$root/build-win"
  unset WINEPREFIX
else
  echo "test.sh: no MinGW-w64 cross compiler or Wine from apt here; the Windows build is skipped"
fi

"$root/scripts/setup.sh" "$root/build-asan" --preset=sanitize -DQUORVEL_WERROR=$werror
in_root ctest --preset sanitize -j "$jobs"

# Fuzz targets: a clang build of only the libFuzzer targets (no raylib needed), then a short
# smoke run of each so they stay buildable and runnable. Longer runs: build-fuzz/bin/fuzz_* -max_total_time=N
in_root cmake --preset fuzz -DQUORVEL_WERROR=$werror
in_root cmake --build --preset fuzz --parallel "$jobs"
"$root/build-fuzz/bin/fuzz_solution" -runs=2000 -seed=1
"$root/build-fuzz/bin/fuzz_cli_line" -runs=2000 -seed=1
