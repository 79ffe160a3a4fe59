// Gives each test process one set of tables built from scratch in a temporary cache directory,
// removed again when the process ends.
#ifndef QUORVEL_TESTS_TABLE_FIXTURE_H
#define QUORVEL_TESTS_TABLE_FIXTURE_H

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "coordcube.h"
#include "symmetry_tables.h"
#include "table_registry.h"
#include "temp_files.h"

namespace table_fixture {

using temp_files::read_file;
using temp_files::temp_dir;

// The cache directory the tables of this process were built into.
inline const std::string& tables_dir() {
  static const std::string dir = [] {
    std::string d = temp_dir() + "/cache";
    // The extra speed tables take seconds to build: the tests that want them build them on
    // purpose; everything else runs on the tables above.
    symmetry::set_background_build(false);
#ifdef _WIN32
    FILE* quiet = fopen("NUL", "w");
#else
    FILE* quiet = fopen("/dev/null", "w");
#endif
    set_table_progress_stream(quiet);
    initPruning(d.c_str());
    set_table_progress_stream(stdout);
    if (quiet) fclose(quiet);
    return d;
  }();
  return dir;
}

#ifdef QUORVEL_SHARED_TABLES
// The tables, speed tables included, shared by every run of the tests that want them in this
// build tree (building the speed tables takes seconds), in the directory the build names.
inline const std::string& shared_tables_dir() {
  static const std::string dir = [] {
    const std::string d = QUORVEL_SHARED_TABLES;
    std::filesystem::create_directories(d);
    symmetry::set_background_build(false);
    FILE* quiet = fopen("/dev/null", "w");
    set_table_progress_stream(quiet);
    initPruning(d.c_str());
    symmetry::wait_until_ready(d.c_str());
    set_table_progress_stream(stdout);
    if (quiet) fclose(quiet);
    return d;
  }();
  return dir;
}

// Copies the shared tables into the directory `to` (made when missing), all but the
// shortest-answer search's large table (1.7 GB, which a test of the speed tables has no use
// for) and the temporary files of a build under way.
inline void copy_shared_tables(const std::string& to) {
  namespace fs = std::filesystem;
  fs::create_directories(to);
  for (const fs::directory_entry& e : fs::directory_iterator(shared_tables_dir())) {
    const std::string name = e.path().filename().string();
    if (!e.is_regular_file() || name.find(".tmp") != std::string::npos) continue;
    const bool large = std::any_of(TABLES.begin(), TABLES.end(), [&name](const TableInfo& t) {
      return t.kind == TableKind::Optimal && name == t.name;
    });
    if (large) continue;
    fs::copy_file(e.path(), fs::path(to) / name);
  }
}
#endif

}  // namespace table_fixture

#endif  // QUORVEL_TESTS_TABLE_FIXTURE_H
