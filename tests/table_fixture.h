// Gives each test process one set of tables built from scratch in a temporary cache directory,
// removed again when the process ends.
#ifndef QUORVEL_TESTS_TABLE_FIXTURE_H
#define QUORVEL_TESTS_TABLE_FIXTURE_H

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "coordcube.h"
#include "symmetry_tables.h"

namespace table_fixture {

// A new empty directory under the system's temporary directory, removed at exit.
inline std::string temp_dir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  static std::vector<std::string> made;
  if (made.empty())
    std::atexit([] {
      for (const auto& d : made) std::filesystem::remove_all(d);
    });
  made.push_back(pattern);
  return pattern;
}

// The cache directory the tables of this process were built into.
inline const std::string& tables_dir() {
  static const std::string dir = [] {
    std::string d = temp_dir() + "/cache";
    // The extra speed tables take seconds to build: the tests that want them build them on
    // purpose; everything else runs on the tables above.
    symmetry::set_background_build(false);
    FILE* quiet = fopen("/dev/null", "w");
    set_table_progress_stream(quiet);
    initPruning(d.c_str());
    set_table_progress_stream(stdout);
    if (quiet) fclose(quiet);
    return d;
  }();
  return dir;
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace table_fixture

#endif  // QUORVEL_TESTS_TABLE_FIXTURE_H
