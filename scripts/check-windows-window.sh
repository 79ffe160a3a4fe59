#!/usr/bin/env bash
# Checks what Windows users get, on this machine under Wine:
#
#   scripts/check-windows-window.sh LINUX_BUILD WINDOWS_BUILD
#
# 1. Packs WINDOWS_BUILD's zip (target package-windows) and unpacks it: it holds exactly
#    quorvel.exe, quorvel-solve.exe and README-Windows.txt (every line ending in CRLF), and the
#    programs need no DLL beyond those of Windows itself.
# 2. The unpacked quorvel-solve.exe answers a cube under Wine.
# 3. The unpacked quorvel.exe under Wine on a private Xvfb: its start frame is compared with the
#    Linux build's, region by region, then a cube is pasted from the X clipboard and solved
#    (the WineWindow test of LINUX_BUILD's window tests).
#
# Needs wine, Xvfb, xdotool and xclip. The Wine prefix is WINEPREFIX when set, else the Windows
# build's own (WINDOWS_BUILD/wine, made by scripts/setup.sh), else one made for this run.
set -euo pipefail

linux_build=${1:?usage: scripts/check-windows-window.sh LINUX_BUILD WINDOWS_BUILD}
win_build=${2:?usage: scripts/check-windows-window.sh LINUX_BUILD WINDOWS_BUILD}
linux_build=$(cd "$linux_build" && pwd)
win_build=$(cd "$win_build" && pwd)

log() { printf 'check-windows-window: %s\n' "$*" >&2; }
fail() { log "FAILED: $*"; exit 1; }

work=$(mktemp -d)
cleanup() {
  if [ -d "$work/wine" ]; then WINEPREFIX=$work/wine wineserver -k 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# 1. The zip.
cmake --build "$win_build" --target package-windows >/dev/null
zip=$win_build/packages/quorvel-windows-x86_64.zip
[ -f "$zip" ] || fail "$zip was not made"
(cd "$work" && cmake -E tar xf "$zip")
dir=$work/quorvel-windows-x86_64
listing=$(cd "$work" && find . -type f | sort | tr '\n' ' ')
expected="./quorvel-windows-x86_64/README-Windows.txt ./quorvel-windows-x86_64/quorvel-solve.exe ./quorvel-windows-x86_64/quorvel.exe "
[ "$listing" = "$expected" ] || fail "the zip holds: $listing"
lines=$(wc -l <"$dir/README-Windows.txt")
crlf=$(grep -c $'\r$' "$dir/README-Windows.txt" || true)
[ "$lines" -gt 0 ] && [ "$lines" = "$crlf" ] || fail "README-Windows.txt: $crlf of $lines lines end in CRLF"
# DLLs every Windows has; a MinGW runtime DLL (libstdc++, libgcc, libwinpthread) must not be needed.
system_dlls='^(KERNEL32|USER32|GDI32|OPENGL32|WINMM|SHELL32|ADVAPI32|msvcrt|ole32|IMM32|dwmapi)\.dll$'
for exe in quorvel.exe quorvel-solve.exe; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$dir/$exe" | awk '/DLL Name:/ { print $3 }' | sort -u)
  while read -r dll; do
    [ -z "$dll" ] || grep -qiE "$system_dlls" <<<"$dll" || [[ "$dll" == api-ms-win-* ]] ||
      fail "$exe needs $dll"
  done <<<"$dlls"
  log "$exe ($(stat -c %s "$dir/$exe") bytes) needs only: $(echo $dlls)"
done

# 2. The command line from the zip.
if [ -z "${WINEPREFIX:-}" ]; then
  if [ -f "$win_build/wine/system.reg" ]; then
    export WINEPREFIX=$win_build/wine
  else
    export WINEPREFIX=$work/wine
  fi
fi
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
answer=$(cd "$work" && wine "$dir/quorvel-solve.exe" --cache-dir "$work/cache" \
  UULUUFUUFRRUBRRURRFFDFFUFFFDDRDDDDDDBLLLLLLLLBRRBBBBBB | tr -d '\r')
[ "$answer" = "U R U' R' ." ] || fail "quorvel-solve.exe from the zip answered '$answer'"
log "quorvel-solve.exe from the zip answers under Wine"

# 3. The window from the zip.
QUORVEL_WINDOWS_EXE=$dir/quorvel.exe "$linux_build/bin/quorvel_gui_tests" \
  --gtest_filter='WineWindow.*' --gtest_brief=0 || fail "the window under Wine"
log "passed"
