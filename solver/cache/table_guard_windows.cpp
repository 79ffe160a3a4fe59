// Windows refuses to shorten a file that a process maps, so a mapped table cannot be cut short
// under the process: nothing to guard.
#include "table_guard.h"

void guard_mapped_table(const void*, size_t, const char*, const char*) {}
