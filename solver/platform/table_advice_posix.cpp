#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "table_advice.h"

namespace {

// madvise() over the whole pages that hold [table, table + size): a mapping starts on a page
// boundary, but a table need not. Advice the system does not know (an older kernel) fails
// harmlessly.
void advise(const void* table, size_t size, int advice) {
  if (table == nullptr || size == 0 || advice < 0) return;
  static const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<uintptr_t>(table) & ~(page - 1);
  const auto end = reinterpret_cast<uintptr_t>(table) + size;
  madvise(reinterpret_cast<void*>(begin), end - begin, advice);
}

#if defined(MADV_POPULATE_READ)
constexpr int kPopulate = MADV_POPULATE_READ;  // Linux 5.14 and later
#else
constexpr int kPopulate = -1;
#endif
#if defined(MADV_HUGEPAGE)
constexpr int kHugePages = MADV_HUGEPAGE;
#else
constexpr int kHugePages = -1;
#endif

}  // namespace

void advise_read_soon(const void* table, size_t size) {
  advise(table, size, kPopulate);
}

void advise_huge_pages(const void* table, size_t size) {
  advise(table, size, kHugePages);
}

int64_t file_bytes_on_huge_pages() {
#if defined(__linux__)
  const int fd = open("/proc/self/smaps_rollup", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char text[4096];
  size_t size = 0;
  for (;;) {
    const ssize_t n = read(fd, text + size, sizeof text - 1 - size);
    if (n <= 0) break;
    size += static_cast<size_t>(n);
  }
  close(fd);
  text[size] = '\0';
  const char* field = strstr(text, "\nFilePmdMapped:");
  long long kilobytes = 0;
  if (field == nullptr || sscanf(field, "\nFilePmdMapped: %lld kB", &kilobytes) != 1) return -1;
  return int64_t{kilobytes} * 1024;
#else
  return -1;
#endif
}
