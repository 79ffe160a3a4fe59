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

// preferred when it can be created (one level, as the solver does) and written; otherwise
// xdg_cache_home/quorvel when xdg_cache_home is an absolute path, else home/.cache/quorvel (either
// created with its parents). When none of these can be written, preferred is kept (the solver
// then says it cannot save its tables). Null or empty xdg_cache_home and home count as unset.
CacheLocation choose_cache_location(const std::filesystem::path& preferred,
                                    const char* xdg_cache_home, const char* home);

// The window's table directory: "cache" in the working directory, or the fallback above, chosen
// on the first call from XDG_CACHE_HOME and HOME (the note, if any, printed once then).
const char* window_table_dir();

#endif  // QUORVEL_EDITOR_CACHE_LOCATION_H
