#include <unistd.h>

#include <cstdlib>
#include <string>

#include "cache_location.h"

namespace fs = std::filesystem;

bool can_create_files_in(const fs::path& dir) {
  std::string name = (dir / ".quorvel-write-test-XXXXXX").string();
  const int fd = mkstemp(name.data());
  if (fd < 0) return false;
  close(fd);
  unlink(name.c_str());
  return true;
}

fs::path user_cache_dir() {
  return xdg_cache_dir(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
}
