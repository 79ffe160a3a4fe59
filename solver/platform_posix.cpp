// POSIX side of platform.h.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "platform.h"
#include "table_advice.h"

namespace platform {

int open_for_reading(const char* path) {
  return open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

bool file_status(int fd, FileStatus& status) {
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  auto ns = [](const timespec& t) {
    return static_cast<unsigned long long>(t.tv_sec) * 1000000000ULL +
           static_cast<unsigned long long>(t.tv_nsec);
  };
  status = {S_ISREG(st.st_mode),
            static_cast<unsigned long long>(st.st_dev),
            static_cast<unsigned long long>(st.st_ino),
            static_cast<unsigned long long>(st.st_size),
            ns(st.st_mtim),
            ns(st.st_ctim)};
  return true;
}

long read_some(int fd, void* buffer, size_t size) {
  for (;;) {
    const ssize_t n = read(fd, buffer, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

long write_some(int fd, const void* buffer, size_t size) {
  for (;;) {
    const ssize_t n = write(fd, buffer, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

int close_file(int fd) {
  return close(fd);
}

void remove_file(const char* path) {
  unlink(path);
}

bool can_read(const char* path) {
  return access(path, R_OK) == 0;
}

const void* map_file(int fd, size_t size) {
  void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  return map == MAP_FAILED ? nullptr : map;
}

void unmap_file(const void* data, size_t size) {
  munmap(const_cast<void*>(data), size);
}

void drop_cached_pages(int fd) {
#if defined(POSIX_FADV_DONTNEED)
  fdatasync(fd);
  posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
#else
  (void)fd;
#endif
}

bool start_writing_out([[maybe_unused]] int fd) {
#if defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
  // cachestat() (Linux 6.5 and later; one number on both architectures), called directly: the C
  // library may not have it yet. An older kernel answers ENOSYS: false.
  constexpr long kCachestat = 451;
  struct {
    unsigned long long offset, length;  // 0, 0: the whole file
  } range{0, 0};
  struct {
    unsigned long long cached, dirty, writeback, evicted, recentlyEvicted;
  } stat{};
  if (syscall(kCachestat, fd, &range, &stat, 0) != 0 || stat.dirty + stat.writeback == 0)
    return false;
  sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  return true;
#else
  return false;
#endif
}

int create_locked_temporary(char* path_template) {
  const int fd = mkstemp(path_template);
  if (fd < 0) return -1;
  flock(fd, LOCK_EX);
  // Read-only for everyone: this descriptor stays writable, and rename() still replaces the
  // file, but a later cp or shell redirection onto a table of a running process is refused.
  fchmod(fd, 0444);
  return fd;
}

bool replace_file(const char* from, const char* to) {
  return rename(from, to) == 0;
}

int lock_directory(const char* dir) {
  const int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  while (flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      close(fd);
      return -1;
    }
  }
  return fd;
}

void unlock_directory(int lock) {
  if (lock >= 0) close(lock);
}

int try_lock_file(const char* path, bool* busy) {
  *busy = false;
  const int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) return -1;
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    *busy = errno == EWOULDBLOCK;
    close(fd);
    return -1;
  }
  return fd;
}

void unlock_file(int lock) {
  if (lock >= 0) close(lock);
}

int make_directory(const char* path) {
  if (mkdir(path, 0777) == 0 || errno == EEXIST) return 0;
  return -1;
}

std::vector<std::string> directory_names(const char* dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir);
  if (d == nullptr) return names;
  while (const dirent* entry = readdir(d)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(d);
  return names;
}

void remove_if_abandoned(const char* dir, const char* name, long long stale_seconds) {
  const int dirFd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return;
  const int fd = openat(dirFd, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
  if (fd >= 0) {
    struct stat st;
    // A writer holds the lock from just after it creates its file until the file is renamed
    // or removed; a file written to less than stale_seconds ago may be one whose writer has not
    // locked it yet.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        (stale_seconds < 0 || time(nullptr) - st.st_mtime > stale_seconds) &&
        flock(fd, LOCK_EX | LOCK_NB) == 0) {
      struct stat named;
      // Still the same file under that name: remove it while holding its lock.
      if (fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == st.st_ino &&
          named.st_dev == st.st_dev)
        unlinkat(dirFd, name, 0);
    }
    close(fd);
  }
  close(dirFd);
}

void* allocate_large(size_t bytes) {
  constexpr auto kHugePage = static_cast<size_t>(HUGE_PAGE_BYTES);
  const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* p = std::aligned_alloc(kHugePage, rounded);
  if (p == nullptr) return nullptr;
  madvise(p, rounded, MADV_HUGEPAGE);
  return p;
}

void free_large(void* buffer) {
  std::free(buffer);
}

}  // namespace platform
