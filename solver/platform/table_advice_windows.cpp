// Windows takes no such advice for a mapped file, and does not say how a mapping's pages are
// held: the hints do nothing there.
#include "table_advice.h"

void advise_read_soon(const void*, size_t) {}

void advise_huge_pages(const void*, size_t) {}

int64_t file_bytes_on_huge_pages() {
  return -1;
}
