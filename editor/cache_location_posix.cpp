/*
 * Probes directories with POSIX calls and reads the environment variables from which the user's
 * cache and state directories are derived.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "cache_location.h"
#include "saved_work.h"

namespace fs = std::filesystem;

bool can_create_files_in(const fs::path& dir) {
  std::string name = (dir / ".quorvel-write-test-XXXXXX").string();
  const int fd = mkstemp(name.data());
  if (fd < 0) return false;
  close(fd);
  unlink(name.c_str());
  return true;
}

bool directory_is_users(const fs::path& dir) {
  struct stat d {};
  struct stat root {};
  if (stat(dir.c_str(), &d) != 0) return false;
  // Device and inode identify the root directory however the path is spelled, for example "/." or
  // a symbolic link to it.
  if (stat("/", &root) == 0 && d.st_dev == root.st_dev && d.st_ino == root.st_ino) return false;
  return d.st_uid == geteuid();
}

fs::path user_cache_dir() {
  return xdg_cache_dir(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
}

fs::path user_state_dir() {
  return xdg_state_dir(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}
