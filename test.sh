#!/usr/bin/env bash
# Sets up and builds everything, then runs the whole test suite twice: once in the optimised
# build (warnings are errors under CI) and once built with AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
jobs=$(nproc)

"$root/scripts/setup.sh" "$root/build" -DCMAKE_BUILD_TYPE=Release -DQUORVEL_WERROR=$werror
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

"$root/scripts/setup.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORVEL_WERROR=$werror -DQUORVEL_SANITIZE=ON -DQUORVEL_BUILD_BENCH=OFF
ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"
