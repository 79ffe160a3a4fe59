// The reference files in the vectors directory (QUORVEL_VECTORS_DIR): tab-separated rows,
// '#' lines and blank lines skipped.
#ifndef QUORVEL_TESTS_VECTORS_H
#define QUORVEL_TESTS_VECTORS_H

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

}  // namespace vectors

#endif  // QUORVEL_TESTS_VECTORS_H
