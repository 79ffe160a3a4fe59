#include "cache_location.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Whether a file can be created in dir: tried for real, since permission bits say nothing on a
// read-only file system or for root.
bool writable_dir(const fs::path& dir) {
  const std::string probe_name = (dir / ".quorvel-write-test-XXXXXX").string();
  std::string buffer = probe_name;
  const int fd = mkstemp(buffer.data());
  if (fd < 0) return false;
  close(fd);
  unlink(buffer.c_str());
  return true;
}

// dir exists (created when missing, with its parents when allowed) and takes new files.
bool usable(const fs::path& dir, bool create_parents) {
  std::error_code ec;
  if (create_parents) {
    fs::create_directories(dir, ec);
  } else {
    fs::create_directory(dir, ec);
  }
  return fs::is_directory(dir, ec) && writable_dir(dir);
}

bool set(const char* value) {
  return value != nullptr && value[0] != '\0';
}

}  // namespace

CacheLocation choose_cache_location(const fs::path& preferred, const char* xdg_cache_home,
                                    const char* home) {
  if (usable(preferred, false)) return {preferred.string(), ""};
  fs::path fallback;
  if (set(xdg_cache_home) && fs::path(xdg_cache_home).is_absolute()) {
    fallback = fs::path(xdg_cache_home) / "quorvel";
  } else if (set(home)) {
    fallback = fs::path(home) / ".cache" / "quorvel";
  }
  if (fallback.empty() || !usable(fallback, true)) return {preferred.string(), ""};
  return {fallback.string(), "quorvel: cannot write the tables to \"" + preferred.string() +
                                 "\" here; keeping them in " + fallback.string()};
}

const char* window_table_dir() {
  static const std::string dir = [] {
    const CacheLocation where =
        choose_cache_location("cache", std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
    if (!where.note.empty()) std::fprintf(stderr, "%s\n", where.note.c_str());
    return where.dir;
  }();
  return dir.c_str();
}
