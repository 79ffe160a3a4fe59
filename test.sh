#!/usr/bin/env bash
# Sets up and builds everything, then runs the whole test suite twice: once in the optimised
# build (warnings are errors under CI), followed by the install and packaging checks, and once
# built with AddressSanitizer and UndefinedBehaviorSanitizer.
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
