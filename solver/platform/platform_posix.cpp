// POSIX side of platform.h.
#include <dirent.h>
#include <fcntl.h>
#ifdef __linux__
#include <sched.h>
#endif
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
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

namespace {

// A whole number of at most 18 digits, the whole text but for spaces and a line end around it.
bool parse_count(std::string_view text, long long& value) {
  const auto first = text.find_first_not_of(" \t\n");
  if (first == std::string_view::npos) return false;
  text = text.substr(first, text.find_last_not_of(" \t\n") + 1 - first);
  if (text.size() > 18) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// A small file's whole text (those of /proc and /sys say their size is 0, so read to the end),
// or "" when it cannot be read.
std::string read_text(const std::string& path) {
  std::string text;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return text;
  char buffer[4096];
  for (long got; text.size() < (1 << 20) && (got = read_some(fd, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<size_t>(got));
  close(fd);
  return text;
}

unsigned affinity_processors() {
#ifdef __linux__
  // The set grows until it holds every processor the system may have.
  for (int size = 1024; size <= (1 << 20); size *= 2) {
    cpu_set_t* set = CPU_ALLOC(size);
    if (set == nullptr) break;
    const size_t bytes = CPU_ALLOC_SIZE(size);
    const int status = sched_getaffinity(0, bytes, set);
    const int count = status == 0 ? CPU_COUNT_S(bytes, set) : 0;
    CPU_FREE(set);
    if (status == 0 && count > 0) return static_cast<unsigned>(count);
    if (status != 0 && errno != EINVAL) break;
  }
#endif
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<unsigned>(online) : 1u;
}

// The smallest quota of the process's control group and the groups above it (each caps the
// groups below it), in processors; 0 for none.
unsigned cgroup_processors() {
#ifdef __linux__
  const std::string self = read_text("/proc/self/cgroup");
  if (self.empty()) return 0;
  unsigned least = 0;
  const auto take = [&least](unsigned n) {
    if (n > 0 && (least == 0 || n < least)) least = n;
  };
  // From the group up to the root of its hierarchy. Inside a container the path may name the
  // group as the host sees it: then only the groups that exist under the mount are read.
  const auto walk = [](std::string path, const auto& visit) {
    for (;;) {
      visit(path);
      if (path.empty() || path == "/") return;
      const size_t slash = path.rfind('/');
      path.resize(slash == std::string::npos ? 0 : slash);
    }
  };
  if (const std::string path = cgroup_path(self, ""); !path.empty()) {
    for (const char* mount : {"/sys/fs/cgroup", "/sys/fs/cgroup/unified"}) {
      walk(path, [&](const std::string& group) {
        take(cpu_max_processors(read_text(mount + group + "/cpu.max")));
      });
    }
  }
  if (const std::string path = cgroup_path(self, "cpu"); !path.empty()) {
    for (const char* mount : {"/sys/fs/cgroup/cpu", "/sys/fs/cgroup/cpu,cpuacct"}) {
      walk(path, [&](const std::string& group) {
        const std::string dir = mount + group;
        take(quota_processors(read_text(dir + "/cpu.cfs_quota_us"),
                              read_text(dir + "/cpu.cfs_period_us")));
      });
    }
  }
  return least;
#else
  return 0;
#endif
}

}  // namespace

unsigned quota_processors(std::string_view quota, std::string_view period) {
  long long q = 0, p = 0;
  if (!parse_count(quota, q) || !parse_count(period, p) || q <= 0 || p <= 0) return 0;
  const long long n = (q + p - 1) / p;
  return static_cast<unsigned>(std::clamp(n, 1LL, 1LL << 20));
}

unsigned cpu_max_processors(std::string_view cpu_max) {
  const auto first = cpu_max.find_first_not_of(" \t\n");
  if (first == std::string_view::npos) return 0;
  cpu_max.remove_prefix(first);
  const auto space = cpu_max.find(' ');
  if (space == std::string_view::npos) return 0;
  return quota_processors(cpu_max.substr(0, space), cpu_max.substr(space + 1));
}

std::string cgroup_path(std::string_view proc_self_cgroup, std::string_view controller) {
  while (!proc_self_cgroup.empty()) {
    const size_t end = std::min(proc_self_cgroup.find('\n'), proc_self_cgroup.size());
    const std::string_view line = proc_self_cgroup.substr(0, end);
    proc_self_cgroup.remove_prefix(std::min(end + 1, proc_self_cgroup.size()));
    const size_t first = line.find(':');
    const size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    const std::string_view id = line.substr(0, first);
    std::string_view controllers = line.substr(first + 1, second - first - 1);
    const std::string_view path = line.substr(second + 1);
    if (path.empty() || path[0] != '/') continue;
    if (controller.empty()) {
      if (id == "0" && controllers.empty()) return std::string(path);
      continue;
    }
    while (!controllers.empty()) {
      const size_t comma = std::min(controllers.find(','), controllers.size());
      if (controllers.substr(0, comma) == controller) return std::string(path);
      controllers.remove_prefix(std::min(comma + 1, controllers.size()));
    }
  }
  return "";
}

unsigned usable_processors() {
  const unsigned affinity = affinity_processors();
  const unsigned quota = cgroup_processors();
  return std::max(1u, quota > 0 ? std::min(affinity, quota) : affinity);
}

}  // namespace platform
