// Gives each test process one set of tables built from scratch in a temporary cache directory,
// removed again when the process ends.
#ifndef QUORVEL_TESTS_TABLE_FIXTURE_H
#define QUORVEL_TESTS_TABLE_FIXTURE_H

#include <cstdio>
#include <filesystem>
#include <string>

#include "coordcube.h"
#include "symmetry_tables.h"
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
#endif

}  // namespace table_fixture

#endif  // QUORVEL_TESTS_TABLE_FIXTURE_H
