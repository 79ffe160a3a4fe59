// What happens when a mapped table's file is cut short under the running process (a cp over it
// truncates it before writing it again; truncate shortens it): the next read of one of its pages
// past the file's new end would end the process with a bare SIGBUS, losing all it had to say.
// A guarded table's fault ends the process instead with a message naming the table's file and
// exit status TABLE_CUT_SHORT_STATUS; output already written stays written.
#ifndef QUORVEL_TABLE_GUARD_H
#define QUORVEL_TABLE_GUARD_H

#include <cstddef>

inline constexpr int TABLE_CUT_SHORT_STATUS = 1;

// Guards [data, data + size), mapped from the table file at path, for as long as the process
// runs (tables are never unmapped but when they are mapped again, which guards them anew).
// Faults elsewhere go on to whatever handled them before. remedy: what the message then says to
// do. Does nothing where files cannot be cut short while mapped (Windows).
void guard_mapped_table(const void* data, size_t size, const char* path, const char* remedy);

#endif  // QUORVEL_TABLE_GUARD_H
