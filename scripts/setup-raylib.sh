#!/usr/bin/env bash
# Provides raylib for the editor window.
#
#   scripts/setup-raylib.sh PREFIX_DIR
#
# Prints exactly one line on stdout: a CMake prefix path under which raylib's CMake config can be
# found, or an empty line when an installed raylib will be found by find_package on its own.
# Everything else goes to stderr.
#
# When no raylib is installed, Debian's raylib source package (6.0, carried by testing/unstable)
# is fetched with apt-get through a private apt configuration kept under PREFIX_DIR (so neither
# root nor the machine's own apt state is touched), then built as a static library with the RGFW
# desktop backend and installed into PREFIX_DIR/install. The index is verified against Debian's
# archive keyring, so the source files are checked against signed checksums. Running it again
# reuses a finished install.
set -euo pipefail

prefix_dir=${1:?usage: scripts/setup-raylib.sh PREFIX_DIR}
wanted_version=6.0
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

log() { printf 'setup-raylib: %s\n' "$*" >&2; }
# Runs a network step, once more after a pause if it fails (a mirror hiccup should not end the
# whole set-up).
retry() { "$@" || { log "retrying: $*"; sleep 5; "$@"; }; }
die() { log "$*"; exit 1; }

# Everything but the final answer goes to stderr.
exec 3>&1 1>&2

# 1. An installed raylib wins.
if pkg-config --exists raylib 2>/dev/null; then
  log "using the installed raylib $(pkg-config --modversion raylib)"
  echo "" >&3
  exit 0
fi
for d in /usr /usr/local; do
  for f in "$d"/lib/cmake/raylib/raylib-config.cmake "$d"/lib/cmake/raylib/raylibConfig.cmake \
           "$d"/lib/*/cmake/raylib/raylib-config.cmake "$d"/lib/*/cmake/raylib/raylibConfig.cmake \
           "$d"/share/cmake/raylib/raylib-config.cmake; do
    if [ -f "$f" ]; then
      log "using the installed raylib found at $f"
      echo "" >&3
      exit 0
    fi
  done
done

mkdir -p "$prefix_dir"
prefix_dir=$(cd "$prefix_dir" && pwd)
install_dir=$prefix_dir/install

built_already() {
  [ -f "$install_dir/.complete" ] || return 1
  compgen -G "$install_dir/lib*/libraylib.a" >/dev/null || return 1
  compgen -G "$install_dir/lib*/cmake/raylib/raylib-config*.cmake" >/dev/null ||
    compgen -G "$install_dir/lib*/cmake/raylib/raylibConfig*.cmake" >/dev/null
}

# 2. A finished build from an earlier run.
if built_already; then
  log "using the raylib built earlier in $install_dir"
  echo "$install_dir" >&3
  exit 0
fi

command -v apt-get >/dev/null || die "apt-get is needed to fetch raylib's source package"
command -v dpkg-source >/dev/null || die "dpkg-source (Debian package dpkg-dev) is needed to unpack raylib's source"
command -v cmake >/dev/null || die "cmake is needed to build raylib"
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

# 4. A private apt configuration under PREFIX_DIR.
apt_dir=$prefix_dir/apt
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

source_version() {
  apt-cache "${apt_opts[@]}" showsrc --only-source raylib 2>/dev/null |
    awk '/^Version:/ { print $2 }' | sort -V | tail -n 1
}

version=""
for suite in testing unstable; do
  printf 'deb-src [signed-by=%s] %s %s main\n' "$keyring" "$uri" "$suite" >"$apt_dir/etc/sources.list"
  log "reading the $suite source index"
  if ! retry apt-get "${apt_opts[@]}" -q update >&2; then
    log "apt-get update for $suite failed"
    continue
  fi
  v=$(source_version || true)
  log "raylib source version in $suite: ${v:-none}"
  if [ -n "$v" ] && [[ "$v" == "$wanted_version"* || "$v" == *":$wanted_version"* ]]; then
    version=$v
    break
  fi
done
[ -n "$version" ] || die "no raylib $wanted_version source package found in Debian testing or unstable"

# 5. Fetch and unpack (checksums are checked against the signed index).
src_root=$prefix_dir/src
rm -rf "$src_root"
mkdir -p "$src_root"
log "fetching raylib $version source"
(cd "$src_root" && retry apt-get "${apt_opts[@]}" -q source --only-source "raylib=$version" >&2) ||
  die "apt-get source raylib=$version failed"
src_dir=$(find "$src_root" -mindepth 1 -maxdepth 1 -type d -name 'raylib*' | head -n 1)
[ -n "$src_dir" ] && [ -f "$src_dir/CMakeLists.txt" ] || die "unpacked raylib source not found in $src_root"

# The option names this raylib's CMake files use.
grep -rqs 'PLATFORM' "$src_dir/CMakeOptions.txt" "$src_dir/CMakeLists.txt" ||
  die "raylib's CMake files have no PLATFORM option"
grep -rqs 'RGFW' "$src_dir/CMakeOptions.txt" "$src_dir/cmake" "$src_dir/src/CMakeLists.txt" ||
  die "this raylib has no RGFW backend"

# 6. Build and install a static library with the RGFW desktop backend.
build_dir=$prefix_dir/build
rm -rf "$build_dir" "$install_dir"
log "building raylib (static, RGFW backend)"
cmake -S "$src_dir" -B "$build_dir" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$install_dir" \
  -DCMAKE_INSTALL_LIBDIR=lib \
  -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
  -DPLATFORM=RGFW \
  -DBUILD_SHARED_LIBS=OFF \
  -DBUILD_EXAMPLES=OFF >&2
cmake --build "$build_dir" --parallel "$(nproc 2>/dev/null || echo 2)" >&2
cmake --install "$build_dir" >&2
touch "$install_dir/.complete"
built_already || die "raylib was built but its CMake config or library is missing in $install_dir"

log "raylib installed in $install_dir"
echo "$install_dir" >&3
