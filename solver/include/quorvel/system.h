// What a program asks of the system the way the solver library does it, on POSIX systems and on
// Windows alike: its standard descriptors made safe, reads and writes of a descriptor, the
// processors it may use, and (on Windows) UTF-8 text from the UTF-16 the system gives.
#ifndef QUORVEL_PUBLIC_SYSTEM_H
#define QUORVEL_PUBLIC_SYSTEM_H

#include <cstddef>
#include <string>

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so that no file the
// program opens later (a table's temporary file, say) can get one of them and receive what is
// meant for standard input, output or error. Call it first in main, before anything else opens
// a file or starts a thread. /dev/null is opened in the direction the descriptor is not used
// in (standard input for writing, standard output and error for reading): a program that
// writes to a closed standard output then sees its writes fail, as they would have, instead of
// reporting success for answers that went nowhere. Returns false when /dev/null cannot be
// opened; the descriptors are then as they were, and the caller should end. On Windows the
// same is done with NUL, and the three are also switched to binary mode, so that answers end in
// "\n" alone as they do elsewhere.
bool open_standard_descriptors();

namespace platform {

// read(2) and write(2) of a C runtime descriptor, with interrupted calls retried: the number of
// bytes, 0 at the end of the file (reading), or -1 with errno set.
long read_some(int fd, void* buffer, size_t size);
long write_some(int fd, const void* buffer, size_t size);

// The number of processors this process may run on, as nproc counts them: those its processor
// affinity allows (Windows: the process's affinity mask), fewer where a Linux control group caps
// its processor time (cgroup v2 cpu.max, v1 cpu.cfs_quota_us over cpu.cfs_period_us; a quota of
// one and a half processors counts as two). At least 1. Read anew on each call, so that a
// change of affinity while the program runs is followed.
unsigned usable_processors();

#ifdef _WIN32
// UTF-8 and UTF-16 text, converted for the wide-character Win32 calls (and from them: the
// command line, the environment, names in a directory). Every text inside the programs is UTF-8.
std::wstring utf16_from_utf8(const std::string& text);
std::string utf8_from_utf16(const std::wstring& text);
#endif

}  // namespace platform

#endif  // QUORVEL_PUBLIC_SYSTEM_H
