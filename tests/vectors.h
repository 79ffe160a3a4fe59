// The reference files in the vectors directory (QUORVEL_VECTORS_DIR): tab-separated rows
// ('#' lines and blank lines skipped) and the SHA-256 digests of the cache files.
#ifndef QUORVEL_TESTS_VECTORS_H
#define QUORVEL_TESTS_VECTORS_H

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include "child_process.h"
#endif

#ifndef QUORVEL_VECTORS_DIR
#error "QUORVEL_VECTORS_DIR must be defined by the build"
#endif

namespace vectors {

using Row = std::vector<std::string>;

inline std::string path(const std::string& name) {
  return std::string(QUORVEL_VECTORS_DIR) + "/" + name;
}

// The rows of one file; an unreadable file gives no rows (callers check for a least count).
inline std::vector<Row> read_tsv(const std::string& name) {
  std::ifstream in(path(name));
  std::vector<Row> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    Row fields;
    std::istringstream s(line);
    for (std::string field; std::getline(s, field, '\t');) fields.push_back(field);
    rows.push_back(std::move(fields));
  }
  return rows;
}

#ifndef _WIN32
// Checks the cache files in dir against the reference digests (sha256sum -c): status 0 and no
// output when every file is right. (The Windows build's files are checked the same way by
// tests/windows/run-under-wine.sh, from the Linux side.)
inline process::Result check_cache_digests(const std::string& dir) {
  process::Options options;
  options.work_dir = dir;
  return process::run({"sha256sum", "--quiet", "-c", path("cache.sha256")}, options);
}
#endif

}  // namespace vectors

#endif  // QUORVEL_TESTS_VECTORS_H
