// solver/cache/: the tables' files (paths, digests, identities, mapping, guards); README.md.
//
// The table cache: every computed table is stored as a headerless file of its raw bytes, named
// after the table, in a cache directory; later runs load it from there.
//
// A file is used only when it holds exactly the bytes of the table: its size must match and,
// when the caller knows the digest of the correct table (load_table), so must the 64-bit
// digest of its contents. Anything else (unreadable, short, long, damaged) counts as missing, and
// the table is computed and the file rewritten. Files are written to a temporary name in the same
// directory and renamed over the table's name, so a crash never leaves a truncated table behind;
// they are read-only, so that nothing but such a rename replaces them by accident.
#ifndef QUORVEL_TABLE_CACHE_H
#define QUORVEL_TABLE_CACHE_H

#include <quorvel/tables.h>  // failed_table_saves(), which dump_to_file() adds to

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform.h"

// "dir/name" in a new buffer the caller frees, keeping at most 30 characters of name; null when
// table_dir has 500 characters or more.
char* join_path(const char* table_dir, const char* name);

// Loads a table from its file: 0 when loaded, 1 when it must be computed (no usable file),
// -1 when table_dir is too long. A file of the wrong size is not usable.
int32_t check_cached_table(const char* name, void* table, int32_t size, const char* table_dir);

// check_cached_table() that also requires the contents' table_digest() to equal digest (0: any
// contents of the right size). Only a regular file is read, and opening never blocks: anything
// else under a table's name (a FIFO, a device, a directory) counts as damaged. report false
// leaves out the not-found message (for a caller that will not rebuild the table).
int32_t load_table(const char* name, void* table, int32_t size, uint64_t digest,
                   const char* table_dir, bool report = true);

// Writes a table to its file, creating the cache directory (one level) when needed. Problems
// are reported on standard error and recorded for failed_table_saves(); the table stays
// usable in memory either way. While the temporary file is written its writer holds an
// advisory lock (flock) on it. With the table's digest (when the bytes written have it), the
// new file's identity is recorded as checked (see map_table()), so that the next process does
// not hash it again.
void dump_to_file(const void* table, int32_t size, const char* name, const char* table_dir,
                  uint64_t digest = 0);

// The table's file mapped read-only (shared with other processes, read from disk only where
// touched), when it is a regular file of exactly size bytes whose digest is right; null
// otherwise (with the not-found message when report is true). Never unmapped; a read of it that
// faults because the file was cut short since ends the process naming the file (table_guard.h).
//
// load_table() and map_table() hash a file only the first time they see it: the identity of a
// file found correct (device, inode, size, modification and change times) is recorded beside
// the tables in "TableIdentities", and a file whose identity is unchanged is trusted. Any change
// of the file means a full check again.
// *hashed (when given) says whether this call hashed the file: its pages were all read, and
// those of the mapping have their page table entries.
inline constexpr const char* TABLE_IDENTITY_FILE = "TableIdentities";
const void* map_table(const char* name, int64_t size, uint64_t digest, const char* table_dir,
                      bool report = true, bool* hashed = nullptr);

// A file that map_table_unchecked() mapped without hashing it: what check_unchecked_table()
// needs to check the mapped bytes later and to record the file's identity as checked then.
struct UncheckedTable {
  const void* map = nullptr;  // null: the file was checked (or is not mapped)
  int64_t size = 0;
  uint64_t digest = 0;
  std::string dir;
  std::string name;
  platform::FileStatus status;  // the file's identity when it was mapped
};

// map_table() for a caller that does not need the contents checked first (it checks what it
// makes of them, and checks the table with check_unchecked_table() when that fails): a file
// whose identity is not recorded at all (a file not seen before, such as a copy) is mapped
// without being hashed, and not recorded; *unchecked then describes it (unchecked->map is the
// mapping). A file recorded as checked is trusted, and one recorded under another digest (a
// table of another version, rewritten in place) is hashed as map_table() does; *unchecked->map
// is null for both. No message: the caller reports what it cannot use.
const void* map_table_unchecked(const char* name, int64_t size, uint64_t digest,
                                const char* table_dir, UncheckedTable* unchecked);
// Hashes the bytes of a mapping made by map_table_unchecked(): true when they are the table's,
// and the file's identity as it was mapped is then recorded as checked.
bool check_unchecked_table(const UncheckedTable& table);

// True when the table's file is a regular file of the right size that map_table() would hash in
// full: its identity is not recorded as checked (a file not seen before, such as a copy).
bool table_needs_hashing(const char* name, int64_t size, uint64_t digest, const char* table_dir);
// The message map_table() and load_table() give for a table they cannot use, for a caller that
// asked them for none.
void report_table_not_found(const char* name, const char* table_dir);

// True once map_table() found a table file of table_dir (name: that one; null: any) in place
// but could not map it: not enough address space (a limit on memory), not a damaged file. Its
// message says so instead of the not-found one, and a rebuild would not help.
bool table_mapping_refused(const char* table_dir, const char* name = nullptr);

// Forgets that table_dir's files were checked: the next map_table() or load_table() of each
// hashes it again (for tables that gave wrong results, damaged where their files look
// unchanged).
void forget_checked_tables(const char* table_dir);

// True when table_dir can take a table built now: it is, or can be made, a directory in which a
// file can be created.
bool cache_dir_writable(const char* table_dir);
// While one lives (on any thread), the identities of the tables found correct are held and
// written together when the last one ends: one rewrite of the identities file for a set of
// tables checked at once, instead of one per table. A process that ends first records none of
// them, and the next one checks them again.
struct TableRecordBatch {
  TableRecordBatch();
  ~TableRecordBatch();
  TableRecordBatch(const TableRecordBatch&) = delete;
  TableRecordBatch& operator=(const TableRecordBatch&) = delete;
};
// Asks the system to forget its cached pages of a table's file, where no process has them
// mapped: the next read of the file comes from disk.
void drop_cached_table(const char* name, const char* table_dir);

// Where some of a table file's cached pages are not yet on disk (a cache just copied or saved),
// asks the system to start writing them out, without waiting, and returns true: until they are
// on disk they cannot be dropped, and dropping them would wait for the disk.
bool start_writing_out_table(const char* name, const char* table_dir);

// Whether the tables may be read again from disk to bring them onto huge pages: not for
// HUGE_PAGE_RETRY_SECONDS (an hour) after note_huge_pages_unavailable(), which records in the
// identities file that such a try did not help (this system cannot map these files on huge pages,
// or another process holds their pages).
inline constexpr long long HUGE_PAGE_RETRY_SECONDS = 60 * 60;
bool huge_page_retry_allowed(const char* table_dir);
void note_huge_pages_unavailable(const char* table_dir);

// Removes leftover temporary files (NAME.tmp-XXXXXX) of interrupted saves from the cache
// directory: only those whose writer is certainly gone (no lock held on them, and older than a
// minute), never one that a live process is still writing. Also removes the old files that a
// replacement moved aside (NAME.old-XXXXXX, Windows) and that no process maps any more.
void remove_stale_temporaries(const char* table_dir);

// Reads one block of size bytes from path into table; true when exactly size bytes were read.
bool read_from_file(void* table, int32_t size, const char* path);

// Creates one directory level; 0 on success or when it already exists, else -1.
int make_dir(const char* path);

// 64-bit digest of a byte block (XXH3-64, fast, not cryptographic), used to recognise correct
// tables.
uint64_t table_digest(const void* data, size_t size);

#endif  // QUORVEL_TABLE_CACHE_H
