#!/usr/bin/env bash
# Provides raylib for the editor window.
#
#   scripts/setup-raylib.sh DEPS_DIR [--windows]
#
# Prints exactly one line on stdout: a CMake prefix path under which raylib's CMake config can be
# found, or an empty line when an installed raylib is found by CMake's find_package on its own.
# Everything else goes to stderr.
#
# 1. An installed raylib (5.5 or newer) wins, when find_package finds it, as the build will.
#    (A raylib that only ships a pkg-config file is not enough: the build could not use it.)
# 2. Otherwise a raylib built earlier into DEPS_DIR/raylib-VERSION is reused (it survives
#    `rm -rf build`; DEPS_DIR is .deps/ in the source tree, ignored by git).
# 3. Otherwise Debian's raylib source package is fetched with apt-get through a private apt
#    configuration kept under DEPS_DIR (neither root's nor the machine's own apt state is
#    touched; the mirror is the one this machine's apt sources name), verified against Debian's
#    archive keyring, patched (scripts/raylib-patches/), built as a static library with the RGFW
#    desktop backend and installed into DEPS_DIR/raylib-VERSION/install. The version taken is
#    6.0 when a suite still carries it, else the newest of at least 5.5 whose sources have the
#    RGFW backend; the log says which version came from which suite.
#
# With --windows the same source, patches and RGFW backend are built for 64-bit Windows with the
# MinGW-w64 cross compilers (cmake/mingw-w64-x86_64.cmake) into DEPS_DIR/raylib-VERSION-mingw64;
# an installed (Linux) raylib never counts then.
set -euo pipefail

usage="usage: scripts/setup-raylib.sh DEPS_DIR [--windows]"
deps_dir=${1:?$usage}
target=""  # "" for this machine, "-mingw64" for Windows: the suffix of the build directory
case "${2:-}" in
  "") ;;
  --windows) target=-mingw64 ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
preferred_version=6.0
oldest_version=5.5
suites=(testing unstable stable)
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
patch_dir=$root/scripts/raylib-patches

log() { printf 'setup-raylib: %s\n' "$*" >&2; }
# Runs a network step, once more after a pause if it fails (a mirror hiccup should not end the
# whole set-up).
retry() { "$@" || { log "retrying: $*"; sleep 5; "$@"; }; }
die() { log "$*"; exit 1; }

# Everything but the final answer goes to stderr.
exec 3>&1 1>&2

mkdir -p "$deps_dir"
deps_dir=$(cd "$deps_dir" && pwd)

# 1. An installed raylib, looked for exactly as editor/CMakeLists.txt does.
if [ -z "$target" ]; then
  probe_dir=$deps_dir/find-raylib
  mkdir -p "$probe_dir"
  cat >"$probe_dir/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(find_raylib C)
find_package(raylib $oldest_version QUIET)
if(raylib_FOUND)
  message(STATUS "raylib-found \${raylib_VERSION} \${raylib_DIR}")
endif()
EOF
  rm -rf "$probe_dir/build"  # nothing cached from an earlier look
  probe_out=$(cmake -S "$probe_dir" -B "$probe_dir/build" 2>/dev/null || true)
  if found=$(grep 'raylib-found' <<<"$probe_out"); then
    log "using the installed raylib: ${found#*raylib-found }"
    echo "" >&3
    exit 0
  fi
  if pkg-config --exists raylib 2>/dev/null; then
    log "an installed raylib $(pkg-config --modversion raylib) has a pkg-config file but no CMake" \
      "package of version $oldest_version or newer, which the build needs"
  fi
fi

# The patches (and for Windows the toolchain file) are part of what was built: a change in them
# means a new build.
toolchain=$root/cmake/mingw-w64-x86_64.cmake
built_from=("$patch_dir"/*.patch)
if [ -n "$target" ]; then built_from+=("$toolchain"); fi
patch_digest=$(cat "${built_from[@]}" 2>/dev/null | sha256sum | cut -c1-16)

built_already() {  # DIR
  local install_dir=$1/install
  [ -f "$install_dir/.complete" ] || return 1
  [ "$(cat "$install_dir/.complete")" = "$patch_digest" ] || return 1
  compgen -G "$install_dir/lib*/libraylib.a" >/dev/null || return 1
  compgen -G "$install_dir/lib*/cmake/raylib/raylib-config*.cmake" >/dev/null
}

# 2. A finished build from an earlier run for the same target (the newest, when there are several).
while read -r dir; do
  [ -n "$dir" ] || continue
  case "$dir" in *-mingw64) dir_target=-mingw64 ;; *) dir_target="" ;; esac
  if [ "$dir_target" = "$target" ] && built_already "$dir"; then
    log "using the raylib ${dir##*/raylib-} built earlier in $dir/install"
    echo "$dir/install" >&3
    exit 0
  fi
done < <(compgen -G "$deps_dir/raylib-*" | sort -V -r)

command -v apt-get >/dev/null || die "apt-get is needed to fetch raylib's source package"
command -v dpkg-source >/dev/null || die "dpkg-source (Debian package dpkg-dev) is needed to unpack raylib's source"
command -v patch >/dev/null || die "patch is needed to patch raylib's source"
command -v cmake >/dev/null || die "cmake is needed to build raylib"
if [ -n "$target" ]; then
  command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
    die "x86_64-w64-mingw32-g++-posix (Debian package g++-mingw-w64-x86-64-posix) is needed for Windows"
fi
[ -r "$keyring" ] || die "Debian's archive keyring $keyring is missing (package debian-archive-keyring)"

# 3. The Debian mirror this machine already uses, read from its own apt sources.
mirror_uri() {
  local f uri=""
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # deb822 stanzas: take the URIs of a stanza whose suites are not the security suites.
    uri=$(awk '
      function flush() { if (uris != "" && suites !~ /security/ && types ~ /deb/) { print uris; found = 1; exit } uris = ""; suites = ""; types = "" }
      /^[[:space:]]*$/ { flush(); next }
      /^[[:space:]]*#/ { next }
      tolower($1) == "uris:" { uris = $2 }
      tolower($1) == "suites:" { $1 = ""; suites = $0 }
      tolower($1) == "types:" { $1 = ""; types = $0 }
      END { if (!found) flush() }
    ' "$f")
    if [ -n "$uri" ]; then echo "$uri"; return 0; fi
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    uri=$(awk '
      /^[[:space:]]*deb(-src)?[[:space:]]/ {
        i = 2
        if ($i ~ /^\[/) { while ($i !~ /\]$/ && i < NF) i++; i++ }
        if ($(i + 1) !~ /security/) { print $i; exit }
      }' "$f")
    if [ -n "$uri" ]; then echo "$uri"; return 0; fi
  done
  return 1
}

uri=$(mirror_uri) || die "could not find a Debian mirror in /etc/apt/sources.list(.d)"
uri=${uri%/}
log "Debian mirror from this machine's apt sources: $uri"

# 4. A private apt configuration under DEPS_DIR, reading the source indexes of every suite.
apt_dir=$deps_dir/apt
mkdir -p "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/etc"
apt_opts=(
  -o "Dir::Etc::SourceList=$apt_dir/etc/sources.list"
  -o "Dir::Etc::SourceParts=-"
  -o "Dir::Etc::Preferences=$apt_dir/etc/preferences"
  -o "Dir::Etc::PreferencesParts=-"
  -o "Dir::State=$apt_dir/state"
  -o "Dir::State::Lists=$apt_dir/state/lists"
  -o "Dir::State::status=/var/lib/dpkg/status"
  -o "Dir::Cache=$apt_dir/cache"
  -o "Dir::Cache::archives=$apt_dir/cache/archives"
  -o "Dir::Cache::pkgcache="
  -o "Dir::Cache::srcpkgcache="
  -o "APT::Sandbox::User=$(id -un)"
  -o "Acquire::Languages=none"
)
: >"$apt_dir/etc/preferences"
: >"$apt_dir/etc/sources.list"
for suite in "${suites[@]}"; do
  printf 'deb-src [signed-by=%s] %s %s main\n' "$keyring" "$uri" "$suite" >>"$apt_dir/etc/sources.list"
done
log "reading the source indexes of ${suites[*]}"
retry apt-get "${apt_opts[@]}" -q update >&2 || die "apt-get update of the source indexes failed"

# Candidates "VERSION SUITE", best first: 6.0 first, then the rest from the newest down, each
# version once (the first suite that carries it).
candidates=$(
  apt-cache "${apt_opts[@]}" madison raylib 2>/dev/null |
    awk -F'|' '$3 ~ /Sources/ { gsub(/ /, "", $2); split($3, w, " "); split(w[2], s, "/"); print $2, s[1] }' |
    sort -u -k1,1V -r |
    awk -v pref="$preferred_version" -v oldest="$oldest_version" '
      { up = $1; sub(/^[0-9]+:/, "", up); sub(/[-+~].*$/, "", up) }
      { cmd = "dpkg --compare-versions " up " ge " oldest; ok = (system(cmd) == 0) }
      ok && (up == pref || index(up, pref ".") == 1) { print; next }
      ok { rest[++n] = $0 }
      END { for (i = 1; i <= n; i++) print rest[i] }'
)
[ -n "$candidates" ] || die "no raylib source package of version $oldest_version or newer in ${suites[*]}"
log "raylib source versions (best first): $(echo "$candidates" | tr '\n' ';' | sed 's/;$//; s/;/; /g')"

# 5. Fetch and unpack the first candidate whose sources have the RGFW backend (checksums are
#    checked against the signed index).
src_root=$deps_dir/src
version="" src_dir=""
while read -r v suite; do
  rm -rf "$src_root"
  mkdir -p "$src_root"
  log "fetching raylib $v source (from $suite)"
  if ! (cd "$src_root" && retry apt-get "${apt_opts[@]}" -q source --only-source "raylib=$v" >&2); then
    log "apt-get source raylib=$v failed"
    continue
  fi
  dir=$(find "$src_root" -mindepth 1 -maxdepth 1 -type d -name 'raylib*' | head -n 1)
  if [ -z "$dir" ] || [ ! -f "$dir/CMakeLists.txt" ]; then
    log "unpacked raylib $v source not found in $src_root"
    continue
  fi
  if ! grep -rqs 'RGFW' "$dir/CMakeOptions.txt" "$dir/cmake" "$dir/src/CMakeLists.txt"; then
    log "raylib $v has no RGFW backend; trying an older version"
    continue
  fi
  version=$v src_dir=$dir
  log "using raylib $version from Debian $suite"
  break
done <<<"$candidates"
[ -n "$version" ] || die "none of the raylib source packages could be fetched with an RGFW backend"

for p in "$patch_dir"/*.patch; do
  [ -f "$p" ] || continue
  if (cd "$src_dir" && patch -p1 --forward --dry-run -s <"$p" >/dev/null 2>&1); then
    (cd "$src_dir" && patch -p1 --forward -s <"$p")
    log "applied ${p##*/}"
  else
    log "warning: ${p##*/} does not apply to raylib $version; building without it"
  fi
done

# 6. Build and install a static library with the RGFW desktop backend.
target_dir=$deps_dir/raylib-${version//:/_}$target
build_dir=$target_dir/build
install_dir=$target_dir/install
rm -rf "$build_dir" "$install_dir"
cross=()
if [ -n "$target" ]; then
  cross=(-DCMAKE_TOOLCHAIN_FILE="$toolchain")
  log "building raylib $version for Windows (static, RGFW backend, MinGW-w64)"
else
  log "building raylib $version (static, RGFW backend)"
fi
cmake -S "$src_dir" -B "$build_dir" "${cross[@]}" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$install_dir" \
  -DCMAKE_INSTALL_LIBDIR=lib \
  -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
  -DPLATFORM=RGFW \
  -DBUILD_SHARED_LIBS=OFF \
  -DBUILD_EXAMPLES=OFF >&2
cmake --build "$build_dir" --parallel "$(nproc 2>/dev/null || echo 2)" >&2
cmake --install "$build_dir" >&2
echo "$patch_digest" >"$install_dir/.complete"
built_already "$target_dir" || die "raylib was built but its CMake config or library is missing in $install_dir"
rm -rf "$build_dir" "$src_root"

log "raylib $version installed in $install_dir"
echo "$install_dir" >&3
