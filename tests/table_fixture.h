// Gives each test process one set of tables built from scratch in a temporary cache directory,
// removed again when the process ends.
#ifndef QUORVEL_TESTS_TABLE_FIXTURE_H
#define QUORVEL_TESTS_TABLE_FIXTURE_H

#include <cstdio>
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

}  // namespace table_fixture

#endif  // QUORVEL_TESTS_TABLE_FIXTURE_H
