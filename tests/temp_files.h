// Scratch files for tests: fresh directories under the system's temporary directory (removed
// when the process ends) and whole-file reads and writes.
#ifndef QUORVEL_TESTS_TEMP_FILES_H
#define QUORVEL_TESTS_TEMP_FILES_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace temp_files {

// A new empty directory under the system's temporary directory ($TMPDIR), removed at exit.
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

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace temp_files

#endif  // QUORVEL_TESTS_TEMP_FILES_H
