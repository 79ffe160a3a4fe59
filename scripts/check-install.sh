#!/usr/bin/env bash
# Checks what a user or packager gets from a build, as test.sh runs it after the test suite:
#
#   scripts/check-install.sh BUILD_DIR
#
# - `cmake --install` into a staging directory puts every expected file in place;
# - every public header (solver/include/quorvel/) is installed, and each compiles on its own
#   against the staged files (search.h also as C);
# - a C program built through pkg-config and a C++ program built through find_package(quorvel),
#   both against the staged files only, solve a cube, and a second C++ program uses every header
#   as the window and the command line do (tests/install/);
# - the staged quorvel-solve solves the same cube from another directory, and its man page lists
#   every option of its --help;
# - the desktop entry passes desktop-file-validate;
# - GNU parallel splitting a large input into blocks for two workers gives exactly the answers of
#   one process, in input order;
# - `cpack -G DEB` makes the package; its contents and dependencies are listed and checked.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:?usage: scripts/check-install.sh BUILD_DIR}" && pwd)
work=$build/install-check
stage=$work/stage
rm -rf "$work"
mkdir -p "$work"

log() { printf 'check-install: [%3ds] %s\n' "$SECONDS" "$*"; }
fail() { printf 'check-install: FAILED: %s\n' "$*" >&2; exit 1; }

cube=UULUUFUUFRRUBRRURRFFDFFUFFFDDRDDDDDDBLLLLLLLLBRRBBBBBB
answer="U R U' R' ."
# One table directory for every solver below; the test suite's finished tables are copied when
# there (saves building the speed tables again), else the first solve builds them.
tables=$work/tables
mkdir -p "$tables"
if [ -d "$build/test-tables" ]; then cp -a "$build/test-tables/." "$tables/"; fi

# 1. Install into a staging directory.
cmake --install "$build" --prefix "$stage" >"$work/install.log"
expected=(
  bin/quorvel bin/quorvel-solve
  lib/libquorvel_solver.a
  lib/cmake/quorvel/quorvelConfig.cmake lib/cmake/quorvel/quorvelConfigVersion.cmake
  lib/cmake/quorvel/quorvelTargets.cmake lib/pkgconfig/quorvel.pc
  share/applications/quorvel.desktop share/icons/hicolor/scalable/apps/quorvel.svg
  share/man/man1/quorvel-solve.1.gz share/doc/quorvel/dejavu-fonts-copyright
)
for f in "${expected[@]}"; do
  [ -f "$stage/$f" ] || fail "cmake --install did not install $f"
done
log "installed ${#expected[@]} files into $stage"

# The public headers: those of the source tree, no more, each one enough on its own.
headers=$(cd "$root/solver/include/quorvel" && ls -- *.h)
[ "$(cd "$stage/include/quorvel" && ls -- *.h)" = "$headers" ] ||
  fail "include/quorvel holds $(ls "$stage/include/quorvel" | xargs), not $(xargs <<<"$headers")"
for h in $headers; do
  printf '#include <quorvel/%s>\n' "$h" |
    c++ -std=c++20 -Wall -Wextra -Wpedantic -Werror -fsyntax-only -I"$stage/include" -x c++ - ||
    fail "<quorvel/$h> does not compile on its own"
done
printf '#include <quorvel/search.h>\n' |
  cc -std=c11 -Wall -Wextra -Wpedantic -Werror -fsyntax-only -I"$stage/include" -x c - ||
  fail "<quorvel/search.h> does not compile as C"
log "$(wc -w <<<"$headers") public headers installed, each compiles on its own"

# 2. Programs built against the staged package only, run from elsewhere.
mkdir -p "$work/run"
cc -std=c11 -Wall -Werror -o "$work/solve_c" "$root/tests/install/solve_c.c" \
  $(PKG_CONFIG_PATH=$stage/lib/pkgconfig pkg-config --cflags --libs quorvel)
# (The first solve builds the tables: its progress lines come first on standard output.)
got=$(cd "$work/run" && "$work/solve_c" "$cube" "$tables" 2>"$work/solve_c.err" | tail -n 1)
[ "${got% }" = "$answer" ] || fail "the C program (pkg-config) answered '$got', not '$answer'"
log "C program through pkg-config: $got"

cmake -S "$root/tests/install/cxx" -B "$work/cxx" -DCMAKE_PREFIX_PATH="$stage" \
  -DCMAKE_BUILD_TYPE=Release >"$work/cxx.log"
cmake --build "$work/cxx" >>"$work/cxx.log"
got=$(cd "$work/run" && "$work/cxx/solve_cxx" "$cube" "$tables" 2>"$work/solve_cxx.err" | tail -n 1)
[ "${got% }" = "$answer" ] || fail "the C++ program (find_package) answered '$got', not '$answer'"
log "C++ program through find_package(quorvel): $got"
got=$(cd "$work/run" && "$work/cxx/front_end" "$tables" 2>"$work/front_end.err") ||
  { cat "$work/front_end.err" >&2; fail "the front ends' uses of the installed headers failed"; }
[ "$got" = ok ] || fail "front_end printed '$got', not 'ok'"
log "the front ends' uses through the installed headers: $got"

got=$(cd "$work/run" && "$stage/bin/quorvel-solve" -c "$tables" "$cube" 2>"$work/solve.err")
[ "$got" = "$answer" ] || fail "the installed quorvel-solve answered '$got', not '$answer'"
log "installed quorvel-solve: $got"

# The man page is made from --help: every option there is in it.
man_text=$(zcat "$stage/share/man/man1/quorvel-solve.1.gz" | sed 's/\\-/-/g; s/\\f[BIR]//g')
options=$("$stage/bin/quorvel-solve" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)
for option in $options; do
  grep -qF -- "$option" <<<"$man_text" || fail "the man page lacks $option from --help"
done
log "man page lists all $(wc -w <<<"$options") options of --help"

# 3. The window's menu entry.
desktop-file-validate "$stage/share/applications/quorvel.desktop" ||
  fail "desktop-file-validate refused quorvel.desktop"
log "desktop entry valid"

# 4. One large input split into blocks for two workers (README: "Large batches").
seeds=(
  FDBFUUBBDLRDBRURFLDLFLFULBUUDFFDLURURDRRLDRUFLRDLBBBFB
  DUUUUDDDURRBRRRLBRLLFBFBRFFDUUDDDUUDBLFLLLRFFLBLFBFBRB
  DDBBUDFRFLFDLRDURRUFULFUFFRRUBFDBBDDLURRLBLLDLLFRBUBBU
  UDUDUUDDDRBBRRLFFFBBBBFFFFLUUDUDDUUDFRLLLRRLRLLLFBBRRB
  FFRBUBLUDLUUFRUUDUULFLFLLFBDRLDDRBBRRDFRLDRFBFUDRBBBLD
  DUUUUDDDURRBRRLLLFLBFBFFLBBUUDUDDUDDRRFLLRRFFLLBBBFRFB
  RLBRUDDLFRRRFRFUUDBFDUFRLRFUBRBDFLBFUULLLBUDFDUBDBDLLB
  UDDDUUDDDRRFLRRBLBFBBBFFRFLUUUUDUUDDRRRRLLLBBLLFBBFLFF
  UUDDULDULUDLRRULUFLFFFFDRBUDRBLDBRLRBFFBLRDFFBLRRBDUBB
  DDUUUUUUUFFBRRLLFFBLLBFBFBBDUDDDDUDDRRRRLLFLLLBBFBFRRR
  LFDUUUUFDBLFURRBDUBLLDFFRRLBFUDDRDRFUBRLLLRBDLDFUBBRBF
  DDUDUUDUUBBFRRLBFFRLRFFFLRLDUUDDUDDUFBBRLLFFBRRRBBBLLL
  "not a cube"
)
for ((i = 0; i < 2000; ++i)); do printf '%s\n' "${seeds[i % ${#seeds[@]}]}"; done >"$work/batch.txt"
"$stage/bin/quorvel-solve" -c "$tables" --build-tables >/dev/null 2>&1
solve=("$stage/bin/quorvel-solve" -c "$tables" -j 1)
"${solve[@]}" <"$work/batch.txt" >"$work/one.txt" 2>/dev/null || true
parallel --will-cite --pipe --keep-order --block 20k -j 2 "${solve[*]}" \
  <"$work/batch.txt" >"$work/two.txt" 2>/dev/null || true
[ "$(wc -l <"$work/one.txt")" -eq 2000 ] || fail "one process gave $(wc -l <"$work/one.txt") lines for 2000"
cmp -s "$work/one.txt" "$work/two.txt" || fail "GNU parallel with two workers changed the answers"
log "GNU parallel, 2000 lines in blocks of 20 kB for two workers: same answers in the same order"

# 5. The Debian package.
rm -rf "$build/packages"
(cd "$build" && cpack -G DEB >"$work/cpack.log") || { cat "$work/cpack.log"; fail "cpack -G DEB failed"; }
deb=$(compgen -G "$build/packages/quorvel_*.deb" | head -n 1)
[ -n "$deb" ] || fail "cpack made no quorvel_*.deb"
contents=$(dpkg-deb -c "$deb")
awk '{ print $1, $3, $6 }' <<<"$contents"
for f in usr/bin/quorvel usr/bin/quorvel-solve usr/lib/libquorvel_solver.a \
  $(printf "usr/include/quorvel/%s " $headers) usr/lib/pkgconfig/quorvel.pc usr/lib/cmake/quorvel/quorvelConfig.cmake \
  usr/share/applications/quorvel.desktop usr/share/icons/hicolor/scalable/apps/quorvel.svg \
  usr/share/man/man1/quorvel-solve.1.gz; do
  grep -q " \./$f\$" <<<"$contents" || fail "$deb lacks /$f"
done
depends=$(dpkg-deb -f "$deb" Depends)
for d in libc6 libstdc++6 libx11-6 libxcursor1 libxi6; do
  grep -q "$d" <<<"$depends" || fail "$deb does not depend on $d (Depends: $depends)"
done
log "$(basename "$deb"): $(du -k "$deb" | cut -f1) kB; Depends: $depends"
