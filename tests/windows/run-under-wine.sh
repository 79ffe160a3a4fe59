#!/usr/bin/env bash
# End-to-end checks of the Windows build's quorvel-solve.exe under Wine, driven from Linux and
# compared with the Linux build's quorvel-solve on the same inputs:
#
#   tests/windows/run-under-wine.sh LINUX_BUILD WINDOWS_BUILD
#
# - both .exe files import only DLLs every Windows has (the runtime is linked in);
# - from an empty cache directory the .exe writes the twelve cache files with the reference
#   SHA-256 (byte for byte what Linux writes);
# - every reference cube (solve.tsv, one batch per option group) gives the reference answer, the
#   same bytes as the Linux build ("\n" line ends, no "\r"), and so does -p with every pattern
#   row (patternize.tsv);
# - a cache directory made on Linux is used by the .exe without a rebuild, and the reverse;
# - a damaged table is rebuilt and renamed over the damaged file (replacing an existing file);
# - a leftover temporary file of a dead writer is removed, a fresh one kept, and so is an old
#   table moved aside by an earlier replacement;
# - a cache directory whose path has characters outside the ANSI code page (-c "Łódź 王/cache"):
#   written, used again, cleaned up;
# - a damaged table rebuilt while another process has the old file mapped (Windows refuses to
#   replace it, and so does Wine): the old file is moved aside; and while another program holds
#   it open without letting it be renamed, the rebuild says why it cannot save the table and
#   leaves the old file under its name;
# - usage errors, refusals, --help, --version, --random, --scramble: same output and status.
#
# Not checked here (POSIX only, covered by the Linux suites): FIFOs under a table's name, closed
# descriptors through /proc, SIGPIPE. Environment: QUORVEL_VECTORS_DIR (default
# ../shared/vectors beside the source tree); WINEPREFIX defaults to WINDOWS_BUILD/wine.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
linux_build=$(cd "${1:?usage: run-under-wine.sh LINUX_BUILD WINDOWS_BUILD}" && pwd)
windows_build=$(cd "${2:?usage: run-under-wine.sh LINUX_BUILD WINDOWS_BUILD}" && pwd)
vectors=${QUORVEL_VECTORS_DIR:-$root/../shared/vectors}
vectors=$(cd "$vectors" && pwd)
export WINEPREFIX=${WINEPREFIX:-$windows_build/wine} WINEDEBUG=-all
# Wine reads the command line and file names in the locale's character set: UTF-8, so that a
# name outside the ANSI code page (section 8) reaches the program as typed.
export LC_ALL=C.UTF-8

lin=$linux_build/bin/quorvel-solve
exe=$windows_build/bin/quorvel-solve.exe
win() { wine "$exe" "$@"; }

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-wine-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0 checks=0
pass() { checks=$((checks + 1)); echo "ok   $*"; }
fail() { checks=$((checks + 1)); failures=$((failures + 1)); echo "FAIL $*"; }
check() {  # DESCRIPTION COMMAND...: passes when the command succeeds
  local what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}

# 1. Only system DLLs.
allowed='^(KERNEL32|msvcrt|USER32|GDI32|OPENGL32|WINMM|SHELL32|ADVAPI32|ole32|IMM32|dwmapi|ntdll)\.dll$'
for program in quorvel-solve.exe quorvel.exe; do
  [ -f "$windows_build/bin/$program" ] || continue
  dlls=$(x86_64-w64-mingw32-objdump -p "$windows_build/bin/$program" | awk '/DLL Name:/ { print $3 }')
  others=$(grep -viE "$allowed" <<<"$dlls" || true)
  check "$program imports only system DLLs ($(echo $dlls))" test -z "$others"
done

# 2. The twelve cache files from an empty directory, byte for byte the reference.
digests_match() { (cd "$1" && sha256sum --quiet -c "$vectors/cache.sha256"); }
(cd "$work" && win --build-tables -c wcache >/dev/null 2>"$work/build.err") || true
check "the .exe's twelve cache files have the reference SHA-256" digests_match "$work/wcache"
"$lin" --build-tables -c "$work/lcache" >/dev/null 2>&1
check "the Linux build's cache files have the reference SHA-256" digests_match "$work/lcache"

# 3. Reference answers, one batch per (max_length, mark_phases) group, compared with the
#    reference text (its trailing blank dropped, as the program prints) and with Linux's bytes.
while IFS=$'\t' read -r n mark; do
  args=(-n "$n")
  if [ "$mark" = 0 ]; then args+=(--no-mark); fi
  awk -F'\t' -v n="$n" -v m="$mark" '!/^#/ && $2 == n && $3 == m { print $1 }' \
    "$vectors/solve.tsv" >"$work/cubes"
  awk -F'\t' -v n="$n" -v m="$mark" '!/^#/ && $2 == n && $3 == m {
      a = ($4 == "null") ? "" : $4; sub(/ $/, "", a); print a }' "$vectors/solve.tsv" >"$work/expected"
  win -c "$work/wcache" "${args[@]}" <"$work/cubes" >"$work/w.out" 2>"$work/w.err" && ws=0 || ws=$?
  "$lin" -c "$work/lcache" "${args[@]}" <"$work/cubes" >"$work/l.out" 2>"$work/l.err" && ls=0 || ls=$?
  rows=$(wc -l <"$work/cubes")
  check "-n $n mark $mark: $rows reference answers from the .exe" cmp -s "$work/w.out" "$work/expected"
  check "-n $n mark $mark: same bytes, messages and status as Linux" \
    bash -c "cmp -s '$work/w.out' '$work/l.out' && cmp -s '$work/w.err' '$work/l.err' && [ $ws = $ls ]"
done < <(awk -F'\t' '!/^#/ { print $2 "\t" $3 }' "$vectors/solve.tsv" | sort -u)

# (The transform itself is checked against patternize.tsv by the unit suite under Wine; here the
# whole -p run, which solves towards the pattern.)
while IFS=$'\t' read -r cube pattern _; do
  got=$(win -c "$work/wcache" -p "$pattern" "$cube" 2>&1) && ws=0 || ws=$?
  want=$("$lin" -c "$work/lcache" -p "$pattern" "$cube" 2>&1) && ls=0 || ls=$?
  check "-p with pattern row ${cube:0:12}...: same answer and status as Linux ($ws)" \
    test -n "$got" -a "$got" = "$want" -a "$ws" = "$ls"
done < <(grep -v '^#' "$vectors/patternize.tsv")

# 4. Cache directories copied between the systems are used as they are.
printf '%s\n' "$(awk -F'\t' '!/^#/ { print $1 }' "$vectors/solve.tsv" | head -n 20)" >"$work/some"
cp -r "$work/lcache" "$work/from-linux"
win -c "$work/from-linux" <"$work/some" >"$work/a.out" 2>"$work/a.err" || true
check "a cache made on Linux is used by the .exe without rebuilding" \
  bash -c "! grep -q 'Recalculating' '$work/a.err'"
check "  ...and its answers are Linux's" bash -c \
  "'$lin' -c '$work/lcache' <'$work/some' 2>/dev/null | cmp -s - '$work/a.out'"
check "  ...and its files are unchanged" digests_match "$work/from-linux"
cp -r "$work/wcache" "$work/from-windows"
"$lin" -c "$work/from-windows" <"$work/some" >"$work/b.out" 2>"$work/b.err" || true
check "a cache made by the .exe is used on Linux without rebuilding" \
  bash -c "! grep -q 'Recalculating' '$work/b.err'"
check "  ...and its answers are the .exe's" cmp -s "$work/a.out" "$work/b.out"

# 5. A damaged table is rebuilt and renamed over the damaged file.
cp -r "$work/wcache" "$work/damaged"
printf 'x' | dd of="$work/damaged/Slice_Twist_Prun" bs=1 seek=1000 conv=notrunc status=none
win -c "$work/damaged" <"$work/some" >"$work/d.out" 2>"$work/d.err" || true
check "a damaged table is reported and rebuilt by the .exe" \
  grep -q "Cache table .*Slice_Twist_Prun was not found. Recalculating." "$work/d.err"
check "  ...the rebuilt file replaced the damaged one (reference SHA-256)" digests_match "$work/damaged"
check "  ...and no temporary file is left" \
  bash -c "! ls '$work/damaged' | grep -q '\.tmp-'"

# 6. Leftover temporary files: a dead writer's old file is removed, a fresh one kept.
cp -r "$work/wcache" "$work/leftovers"
touch -d '2 hours ago' "$work/leftovers/flipMove.tmp-AbC123"
touch "$work/leftovers/twistMove.tmp-XyZ789"
cp "$work/wcache/Slice_Flip_Prun" "$work/leftovers/Slice_Flip_Prun.old-Qw3rT5"
win --build-tables -c "$work/leftovers" >/dev/null 2>&1 || true
check "an abandoned temporary file is removed by the .exe" \
  test ! -e "$work/leftovers/flipMove.tmp-AbC123"
check "  ...a fresh one is kept" test -e "$work/leftovers/twistMove.tmp-XyZ789"
check "  ...an old table moved aside by an earlier replacement is removed" \
  test ! -e "$work/leftovers/Slice_Flip_Prun.old-Qw3rT5"

# 7. The console: usage errors, refusals, help, version, random cubes, scrambles.
solved=UUUUUUUUURRRRRRRRRFFFFFFFFFDDDDDDDDDLLLLLLLLLBBBBBBBBB
cases=(
  "--version"
  "--help"
  "--bogus"
  "-n 0 $solved"
  "UUUUUUUUURRRRRRRRRFFFFFFFFFDDDDDDDDDLLLLLLLLLBBBBBBBBX"
  "UUUUUUUUURRRRRRRRRFFFFFFFFFDDDDDDDDDLLLLLLLLLBBBBBBBBB UUUUUUUUUBBBRRRRRRRRRFFFFFFDDDDDDDDDFFFLLLLLLLLLBBBBBB"
  "--random 3 --seed 7"
  "--scramble R_U'_F2 --scramble D"
  "-t 0 $solved"
)
for c in "${cases[@]}"; do
  read -r -a args <<<"$c"
  for i in "${!args[@]}"; do args[i]=${args[i]//_/ }; done
  (cd "$work" && win -c wcache "${args[@]}" </dev/null >"$work/w.out" 2>"$work/w.err") && ws=0 || ws=$?
  (cd "$work" && "$lin" -c lcache "${args[@]}" </dev/null >"$work/l.out" 2>"$work/l.err") && ls=0 || ls=$?
  check "quorvel-solve ${c:0:60}: same output, messages and status ($ws)" \
    bash -c "cmp -s '$work/w.out' '$work/l.out' && cmp -s '$work/w.err' '$work/l.err' && [ $ws = $ls ]"
done
check "no carriage return in the .exe's output" bash -c "! (cd '$work' && wine '$exe' --help) | grep -q $'\r'"

# 8. A cache directory under a name the ANSI code page cannot hold (Wine's is 1252 here, without
#    "Ł", "ź" or "王"), as a profile folder named after its user may be: the path given with -c
#    reaches the program intact, and every file operation uses it.
cube=$(head -n 1 "$work/some")
"$lin" -c "$work/lcache" "$cube" >"$work/want.out" 2>/dev/null
unicode="$work/Łódź 王"
mkdir "$unicode"
(cd "$work" && win --build-tables -c "Łódź 王/cache" >/dev/null 2>"$work/u.err") && us=0 || us=$?
check "--build-tables -c \"Łódź 王/cache\": every table saved, status 0 ($us)" bash -c \
  "[ $us = 0 ] && grep -qxF 'quorvel-solve: every table is ready in Łódź 王/cache' '$work/u.err'"
check "  ...its twelve cache files have the reference SHA-256" digests_match "$unicode/cache"
touch -d '2 hours ago' "$unicode/cache/flipMove.tmp-AbC123" 2>/dev/null || true
win -c "$unicode/cache" "$cube" >"$work/u.out" 2>"$work/u.err" || true
check "  ...used again by absolute path without a rebuild, Linux's answer" \
  bash -c "cmp -s '$work/u.out' '$work/want.out' && [ ! -s '$work/u.err' ]"
check "  ...and an abandoned temporary file in it is removed" \
  bash -c "[ -d '$unicode/cache' ] && [ ! -e '$unicode/cache/flipMove.tmp-AbC123' ]"

# 9. A damaged table rebuilt while another process has the old file mapped (a window, or here a
#    batch waiting for more input): Windows refuses to replace a mapped file, and Wine refuses to
#    replace any open one. The old file is renamed aside, the new one takes the table's name.
damage() { printf 'x' | dd of="$1" bs=1 seek=1000 conv=notrunc status=none; }
leftovers() { ls "$1" | grep -E '\.(tmp|old)-' || true; }
cp -r "$work/wcache" "$work/held"
mkfifo "$work/held.in"
win -c "$work/held" <"$work/held.in" >"$work/held.out" 2>"$work/held.err" &
batch=$!
exec {feed}>"$work/held.in"
echo "$cube" >&"$feed"
for _ in $(seq 600); do [ -s "$work/held.out" ] && break; sleep 0.2; done
check "a batch answers and waits for more, its tables mapped" test -s "$work/held.out"
damage "$work/held/Slice_Twist_Prun"
win -c "$work/held" "$cube" >"$work/r.out" 2>"$work/r.err" || true
check "  ...meanwhile a damaged table is rebuilt and saved by another run" bash -c \
  "grep -q 'Slice_Twist_Prun was not found. Recalculating.' '$work/r.err' && ! grep -q 'could not be written' '$work/r.err'"
check "  ...its answer is Linux's" cmp -s "$work/r.out" "$work/want.out"
check "  ...the new file has the table's name (reference SHA-256)" digests_match "$work/held"
exec {feed}>&-
wait "$batch" && bs=0 || bs=$?
check "  ...the batch ended normally ($bs)" \
  bash -c "[ $bs = 0 ] && cmp -s '$work/held.out' '$work/want.out' && [ ! -s '$work/held.err' ]"
win -c "$work/held" "$cube" >/dev/null 2>&1 || true
check "  ...no temporary or old file is left once nothing maps it ($(leftovers "$work/held" | xargs))" \
  test -z "$(leftovers "$work/held")"

# 10. Another program holds the damaged table open without letting it be renamed or deleted (a
#     virus scanner, a backup): the rebuild cannot save the table and says so; the cache keeps
#     the old file under its name, and the answer comes from the table built in memory.
cp -r "$work/wcache" "$work/locked"
damage "$work/locked/Slice_Twist_Prun"
cp "$work/locked/Slice_Twist_Prun" "$work/damaged-copy"
mkfifo "$work/lock.in"
wine "$windows_build/tests/quorvel_hold_open.exe" "$work/locked/Slice_Twist_Prun" \
  <"$work/lock.in" >"$work/lock.out" 2>&1 &
locker=$!
exec {feed}>"$work/lock.in"
for _ in $(seq 300); do [ -s "$work/lock.out" ] && break; sleep 0.2; done
check "another program holds a damaged table open ($(tr -d '\r\n' <"$work/lock.out" | head -c 80))" \
  grep -q '^held' "$work/lock.out"
win -c "$work/locked" "$cube" >"$work/k.out" 2>"$work/k.err" || true
exec {feed}>&-
wait "$locker" || true
expected="Cache table $work/locked/Slice_Twist_Prun could not be written: another program has the file open; close it and run again"
check "  ...the rebuild says why it cannot save the table" grep -qxF "$expected" "$work/k.err"
check "  ...its answer is Linux's" cmp -s "$work/k.out" "$work/want.out"
check "  ...the old file keeps the table's name, and nothing is left beside it" \
  bash -c "cmp -s '$work/damaged-copy' '$work/locked/Slice_Twist_Prun' && [ -z \"\$(ls '$work/locked' | grep -E '\.(tmp|old)-')\" ]"

echo "run-under-wine: $((checks - failures)) of $checks checks passed"
[ "$failures" = 0 ]
