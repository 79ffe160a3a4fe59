// Scratch files for tests: fresh directories under the system's temporary directory (removed
// when the process ends) and whole-file reads and writes.
#ifndef QUORVEL_TESTS_TEMP_FILES_H
#define QUORVEL_TESTS_TEMP_FILES_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace temp_files {

// A new empty directory under the system's temporary directory ($TMPDIR), removed at exit.
inline std::string temp_dir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-test-XXXXXX").string();
#ifdef _WIN32
  // No mkdtemp: a random name, made only when it is new.
  static std::mt19937_64 rng{std::random_device{}()};
  for (bool made = false; !made;) {
    for (size_t i = pattern.size() - 6; i < pattern.size(); ++i)
      pattern[i] = "abcdefghijklmnopqrstuvwxyz0123456789"[rng() % 36];
    made = std::filesystem::create_directory(pattern);
  }
#else
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
#endif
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
