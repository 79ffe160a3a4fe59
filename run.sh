#!/usr/bin/env bash
# Sets up and builds everything the solver window needs, then opens it.
# The table cache is kept in ./cache, beside the working directory.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/setup.sh" "$root/build" -DCMAKE_BUILD_TYPE=Release
exec "$root/build/bin/quorvel"
