/*
 * Picks a writable directory for the solver's tables and explains the choice in a one-line note
 * when the fallback wins. Candidates are tested by creating them and writing to them, so a choice
 * can leave a new directory behind. window_table_dir ties the parts together: it takes the
 * fallback from user_cache_dir, prints the note and keeps the result for later calls.
 */
#include "cache_location.h"

#include <cstdio>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// dir exists (created when missing, with its parents when allowed) and takes new files.
bool usable(const fs::path& dir, bool create_parents) {
  std::error_code ec;
  if (create_parents) {
    fs::create_directories(dir, ec);
  } else {
    fs::create_directory(dir, ec);
  }
  // Creation errors are not read: a directory that already exists passes, and a failed creation
  // shows up as no directory here.
  return fs::is_directory(dir, ec) && can_create_files_in(dir);
}

bool set(const char* value) {
  return value != nullptr && value[0] != '\0';
}

// The path as the solver takes it: UTF-8 on every system (on Windows string() would depend on the
// library's choice of narrow encoding).
std::string utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

CacheLocation choose_cache_location(const fs::path& preferred, const fs::path& fallback) {
  const fs::path holder = preferred.has_parent_path() ? preferred.parent_path() : fs::path(".");
  const bool users = directory_is_users(holder);
  // Ownership comes first, so nothing is created inside a directory that is not the user's.
  if (users && usable(preferred, false)) return {utf8(preferred), ""};
  if (fallback.empty() || !usable(fallback, true)) return {utf8(preferred), ""};
  if (!users) {
    std::error_code ec;
    // A holder of "." in /usr is shown as "/usr/".
    const fs::path shown = fs::absolute(holder, ec).lexically_normal();
    return {utf8(fallback), "quorvel: \"" + utf8(ec ? holder : shown) +
                                "\" is not your own directory; keeping the tables in " +
                                utf8(fallback)};
  }
  return {utf8(fallback), "quorvel: cannot write the tables to \"" + utf8(preferred) +
                              "\" here; keeping them in " + utf8(fallback)};
}

fs::path xdg_cache_dir(const char* xdg_cache_home, const char* home) {
  if (set(xdg_cache_home) && fs::path(xdg_cache_home).is_absolute()) {
    return fs::path(xdg_cache_home) / "quorvel";
  }
  if (set(home)) return fs::path(home) / ".cache" / "quorvel";
  return {};
}

CacheLocation choose_cache_location(const fs::path& preferred, const char* xdg_cache_home,
                                    const char* home) {
  return choose_cache_location(preferred, xdg_cache_dir(xdg_cache_home, home));
}

fs::path windows_cache_dir(const fs::path& local_app_data) {
  if (local_app_data.is_absolute()) return local_app_data / "quorvel";
  return {};
}

const char* window_table_dir() {
  // Initialised once, even with concurrent first calls; static storage keeps the returned pointer
  // valid after the call.
  static const std::string dir = [] {
    const CacheLocation where = choose_cache_location("cache", user_cache_dir());
    if (!where.note.empty()) std::fprintf(stderr, "%s\n", where.note.c_str());
    return where.dir;
  }();
  return dir.c_str();
}
