// Where the window keeps its tables. Started from a desktop menu, the working directory is often
// not writable, and the tables would be rebuilt on every start: then they go to the user's cache
// directory instead.
#ifndef QUORVEL_EDITOR_CACHE_LOCATION_H
#define QUORVEL_EDITOR_CACHE_LOCATION_H

#include <filesystem>
#include <string>

struct CacheLocation {
  std::string dir;   // the table directory to hand to the solver
  std::string note;  // one line for standard error when dir is not the preferred one; else empty
};

// preferred when the directory that holds it is the user's own (see directory_is_users) and it
// can be created there (one level, as the solver does) and written; otherwise fallback (created
// with its parents) when it is not empty and can be written. When neither can be used,
// preferred is kept (the solver then says it cannot save its tables).
CacheLocation choose_cache_location(const std::filesystem::path& preferred,
                                    const std::filesystem::path& fallback);

// The same, with the fallback of XDG systems: xdg_cache_home/quorvel when xdg_cache_home is an
// absolute path, else home/.cache/quorvel. Null or empty xdg_cache_home and home count as unset.
CacheLocation choose_cache_location(const std::filesystem::path& preferred,
                                    const char* xdg_cache_home, const char* home);
std::filesystem::path xdg_cache_dir(const char* xdg_cache_home, const char* home);

// The fallback on Windows: local_app_data\quorvel (local_app_data from %LOCALAPPDATA%) when it
// is an absolute path; else empty (no fallback).
std::filesystem::path windows_cache_dir(const std::filesystem::path& local_app_data);

// The window's table directory: "cache" in the working directory, or the user's cache directory
// above (XDG_CACHE_HOME and HOME on Linux, LOCALAPPDATA on Windows), chosen on the first call
// (the note, if any, printed once then).
const char* window_table_dir();

// Implemented per system (cache_location_posix.cpp, cache_location_windows.cpp):
// whether dir is the user's own: owned by the user running the program, and not the root
// directory, which is the system's also for root (a program started from a menu or as a
// service often runs in "/"). Always true on Windows.
bool directory_is_users(const std::filesystem::path& dir);
// whether a file can be created in dir, tried for real (permission bits say nothing on a
// read-only file system or for root); the probe file is removed again.
bool can_create_files_in(const std::filesystem::path& dir);
// The user's cache directory for the tables, from the environment; empty when there is none.
std::filesystem::path user_cache_dir();

#endif  // QUORVEL_EDITOR_CACHE_LOCATION_H
