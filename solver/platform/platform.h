// solver/platform/, the bottom layer: what the solver does differently on each system.
//
// The few things the solver library and the command line do differently on POSIX systems and
// on Windows: files of the table cache (opening, identity, mapping, temporary files and their
// locks, atomic replacement), directories, large buffers and the console's standard streams.
// platform_posix.cpp and platform_windows.cpp implement it; everything else is shared code.
//
// Files are C runtime descriptors on both systems (binary mode on Windows). A failing call sets
// errno, so callers report failures with strerror as they do elsewhere. Paths are UTF-8 on both
// systems; on Windows they become UTF-16 only at the system calls, so that any name a user may
// have (a profile folder outside the ANSI code page) works.
#ifndef QUORVEL_PLATFORM_H
#define QUORVEL_PLATFORM_H

#include <quorvel/system.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Opens path for reading without ever waiting (a FIFO or device under a table's name must not
// hang the program) and without becoming a controlling terminal or being inherited by child
// processes. Returns the descriptor, or -1. Callers check with file_status() that it is a
// regular file.
int open_for_reading(const char* path);

// What identifies a file's contents without reading them: the device and file number, the size,
// and the modification and status-change times in nanoseconds. Any write to the file or any
// replacement of it under its name changes one of them.
struct FileStatus {
  bool regular = false;
  unsigned long long device = 0, file = 0, size = 0, modified = 0, changed = 0;
};
bool file_status(int fd, FileStatus& status);

// read_some() and write_some() (read(2) and write(2) with interrupted calls retried) are
// declared in <quorvel/system.h>, with the UTF-8 and UTF-16 conversions of Windows.
int close_file(int fd);
void remove_file(const char* path);
bool can_read(const char* path);  // access(path, R_OK)

// A read-only private mapping of the first size bytes of fd (which may be closed afterwards),
// or nullptr.
const void* map_file(int fd, size_t size);
void unmap_file(const void* data, size_t size);

// Asks the system to forget its cached pages of fd's file (those no process has mapped), so that
// the next read comes from disk. Pages written and not yet on disk (a file just copied or saved)
// cannot be forgotten: they are written out first, which waits for the disk. Does nothing where
// the system has no such request.
void drop_cached_pages(int fd);

// Where some of fd's file's pages in the system's cache are written and not yet on disk (a file
// just copied or saved), asks the system to start writing them out, without waiting, and
// returns true; false when none are, or where the system does not say.
bool start_writing_out(int fd);

// Creates a new file from a template ending in "XXXXXX" (replaced in place, as mkstemp does),
// readable by everyone and writable by no one (the returned descriptor still writes it; an
// accidental overwrite of the finished file is refused, replace_file() still replaces it), and
// takes an exclusive lock on it that lasts until the descriptor is closed: remove_if_abandoned()
// leaves a locked file alone. Returns the descriptor, or -1.
int create_locked_temporary(char* path_template);

// Gives the file at from the name to, replacing any file there in one step: readers see the
// old file or the new one, never neither. False with errno set on failure (EBUSY: another
// program has one of the files open and does not let it be renamed or deleted).
//
// Windows does not replace a file that another process has mapped or open. Then the old file is
// first renamed aside, to + ".old-XXXXXX" (its readers keep it), and the new one takes its name;
// for that moment a reader finds no file under the name. The old file is deleted at once where
// the system allows, else by remove_stale_temporaries() at a later start. When the new file
// cannot take the name, the old one gets it back.
bool replace_file(const char* from, const char* to);

// Waits for and takes an exclusive lock on the directory dir, held among the processes of this
// machine until unlock_directory(): for a short read, change and rewrite of a file in it.
// Returns the lock, or -1 when none could be taken (the caller goes on without it).
int lock_directory(const char* dir);
void unlock_directory(int lock);

// Opens (creating it when needed) the file at path and takes an exclusive lock on it without
// waiting, held among the processes of this machine until unlock_file() or the holder's end
// (a killed holder's lock goes with it): for work that takes long, such as a table's build.
// Returns the lock; -1 with *busy true while another holder has it, -1 with *busy false when
// no lock can be had (the file cannot be made; or Windows, where there is none: the caller goes
// on without it).
int try_lock_file(const char* path, bool* busy);
void unlock_file(int lock);

// Creates a directory; an existing one counts as success. 0, or -1 with errno set.
int make_directory(const char* path);

// The names in a directory (without "." and ".."); empty when it cannot be read.
std::vector<std::string> directory_names(const char* dir);

// Removes dir/name when it is a regular file that was last written more than stale_seconds ago
// (negative: at any time) and whose writer (if any) no longer holds the lock of
// create_locked_temporary(), checking that the name still refers to the same file while the lock
// is held.
void remove_if_abandoned(const char* dir, const char* name, long long stale_seconds);

// A buffer of at least bytes for a large table that the search reads at random, on huge pages
// where the system offers them (fewer TLB misses); nullptr when the memory cannot be had (a
// limit on the address space, say).
void* allocate_large(size_t bytes);
void free_large(void* buffer);

#ifndef _WIN32
// What usable_processors() (<quorvel/system.h>) reads of a Linux control group, as pure
// functions of the files' text.
//
// The processors a quota of processor time allows: quota over period (both in microseconds, as
// cpu.cfs_quota_us and cpu.cfs_period_us hold them, or the two words of a cgroup v2 cpu.max),
// rounded up, at least 1. 0 where there is no quota ("max", "-1") or the text is none.
unsigned quota_processors(std::string_view quota, std::string_view period);
unsigned cpu_max_processors(std::string_view cpu_max);
// The control group of the process in a hierarchy, from the lines of /proc/self/cgroup
// ("ID:CONTROLLERS:PATH"): the cgroup v2 one for an empty controller (the line "0::PATH"), else
// the v1 hierarchy whose comma-separated controllers include it. Empty when there is none.
std::string cgroup_path(std::string_view proc_self_cgroup, std::string_view controller);
#endif

}  // namespace platform

#endif  // QUORVEL_PLATFORM_H
