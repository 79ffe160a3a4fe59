#include "table_cache.h"

#include <quorvel/messages.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform.h"
#include "table_advice.h"
#include "table_guard.h"

// XXH3 from Debian's libxxhash-dev, in its header-only form: compiled into this library, so
// that neither the statically linked programs nor the library's users link libxxhash.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace {

constexpr size_t kMaxDirLength = 500;  // a directory text of this many characters is refused
constexpr size_t kMaxNameLength = 30;

// Temporary files being written, removed if the process exits first: a table may be saved by
// a background thread that the exit cuts short. Once the exit has begun no new file is started.
constexpr int kMaxPending = 8;
std::mutex& pendingMutex = *new std::mutex;
char* pending[kMaxPending];
bool exiting = false;
std::vector<std::string> failedSaves;  // "path: reason"

void recordFailure(const std::string& path, const std::string& reason) {
  std::lock_guard<std::mutex> lock(pendingMutex);
  failedSaves.push_back(path + ": " + reason);
}

// Temporary files older than this whose writer holds no lock are leftovers.
constexpr long long kStaleSeconds = 60;

// NAME.KIND-XXXXXX, KIND being "tmp" for a table's temporary file (as dump_to_file() names them)
// or "old" for a replaced file that was moved aside (platform::replace_file() on Windows).
bool isLeftoverName(const char* name, const char* kind) {
  const std::string mark = "." + std::string(kind) + "-";
  const char* at = strstr(name, mark.c_str());
  if (at == nullptr || at == name || strlen(at) != mark.size() + 6) return false;
  for (const char* c = at + mark.size(); *c != 0; ++c)
    if (!isalnum(static_cast<unsigned char>(*c))) return false;
  return true;
}

void removePending() {
  std::lock_guard<std::mutex> lock(pendingMutex);
  exiting = true;
  for (char*& p : pending)
    if (p != nullptr) {
      platform::remove_file(p);
      p = nullptr;
    }
}

// Starts tracking a temporary file; false (and the file is gone) when the process is exiting.
bool trackPending(char* path) {
  static const bool registered = [] { return std::atexit(removePending) == 0; }();
  (void)registered;
  std::lock_guard<std::mutex> lock(pendingMutex);
  if (exiting) {
    platform::remove_file(path);
    return false;
  }
  for (char*& p : pending)
    if (p == nullptr) {
      p = path;
      break;
    }
  return true;
}

// Stops tracking; false when the exit has begun (the file may already be gone).
bool untrackPending(char* path) {
  std::lock_guard<std::mutex> lock(pendingMutex);
  for (char*& p : pending)
    if (p == path) p = nullptr;
  return !exiting;
}

// Opens a table file for reading without ever blocking (a FIFO or device under a table's name
// must not hang the program): only a regular file of exactly `size` bytes is accepted. Returns
// the descriptor, or -1.
int open_table_file(const char* path, int64_t size) {
  const int fd = platform::open_for_reading(path);
  if (fd < 0) return -1;
  platform::FileStatus st;
  if (!platform::file_status(fd, st) || !st.regular || st.size != static_cast<uint64_t>(size)) {
    platform::close_file(fd);
    return -1;
  }
  return fd;
}

// Reads exactly size bytes from fd; false when the file ends early or goes on.
bool readExactly(int fd, void* table, int32_t size) {
  auto* bytes = static_cast<unsigned char*>(table);
  size_t left = static_cast<size_t>(size);
  while (left > 0) {
    const long n = platform::read_some(fd, bytes, left);
    if (n <= 0) break;
    bytes += n;
    left -= static_cast<size_t>(n);
  }
  char extra;
  return left == 0 && platform::read_some(fd, &extra, 1) == 0;
}

// The identities of table files whose contents were found correct, kept in the cache directory
// (kIdentityName) so that later processes need not hash them again: one line per file, its
// name, device, inode, size, modification and change times (nanoseconds) and digest. A file
// whose identity has changed in any way is checked again in full.
constexpr const char* kIdentityName = TABLE_IDENTITY_FILE;

struct Identity {
  std::string name;
  unsigned long long dev, ino, size, mtime, ctime, digest;
  bool operator==(const Identity&) const = default;
};

Identity identityOf(const char* name, const platform::FileStatus& st, uint64_t digest) {
  return {name, st.device, st.file, st.size, st.modified, st.changed, digest};
}

std::mutex& identityMutex = *new std::mutex;
struct IdentityRecord {
  std::string dir;
  std::vector<Identity> entries;
  long long hugePagesFailed = 0;  // when tables read again from disk still got no huge pages
  bool read = false;
};
constexpr const char* kHugePagesFailedKey = "HugePagesUnavailable";
IdentityRecord& identities = *new IdentityRecord;

// The record in dir's identities file as it is now (empty when there is none or it cannot be
// read).
IdentityRecord loadIdentities(const char* dir) {
  IdentityRecord record;
  record.dir = dir;
  record.read = true;
  char* path = join_path(dir, kIdentityName);
  if (path == nullptr) return record;
  const int fd = platform::open_for_reading(path);
  free(path);
  if (fd < 0) return record;
  platform::FileStatus st;
  if (!platform::file_status(fd, st) || !st.regular || st.size > 1 << 16) {
    platform::close_file(fd);
    return record;
  }
  std::string text(static_cast<size_t>(st.size), '\0');
  const bool ok = readExactly(fd, text.data(), static_cast<int32_t>(text.size()));
  platform::close_file(fd);
  if (!ok) return record;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    if (end == std::string::npos) break;
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    char name[64];
    Identity id;
    long long when = 0;
    if (sscanf(line.c_str(), "%63s %llu %llu %llu %llu %llu %llx", name, &id.dev, &id.ino, &id.size,
               &id.mtime, &id.ctime, &id.digest) == 7) {
      id.name = name;
      record.entries.push_back(id);
    } else if (sscanf(line.c_str(), "%63s %lld", name, &when) == 2 &&
               strcmp(name, kHugePagesFailedKey) == 0) {
      record.hugePagesFailed = when;
    }
  }
  return record;
}

// Reads the record of dir once (the caller holds identityMutex).
void readIdentities(const char* dir) {
  if (identities.read && identities.dir == dir) return;
  identities = loadIdentities(dir);
}

// Writes a record beside the tables (quietly: it only saves work, and a missing record just
// means a full check next time).
void writeIdentities(const char* dir, const IdentityRecord& record) {
  std::string text;
  for (const Identity& id : record.entries) {
    char line[256];
    snprintf(line, sizeof line, "%s %llu %llu %llu %llu %llu %016llx\n", id.name.c_str(), id.dev,
             id.ino, id.size, id.mtime, id.ctime, id.digest);
    text += line;
  }
  if (record.hugePagesFailed != 0)
    text += std::string(kHugePagesFailedKey) + " " + std::to_string(record.hugePagesFailed) + "\n";
  char* path = join_path(dir, kIdentityName);
  if (path == nullptr) return;
  std::string tmp = std::string(path) + ".tmp-XXXXXX";
  const int fd = platform::create_locked_temporary(tmp.data());
  if (fd >= 0) {
    const bool ok =
        platform::write_some(fd, text.data(), text.size()) == static_cast<long>(text.size());
    if (platform::close_file(fd) != 0 || !ok || !platform::replace_file(tmp.c_str(), path))
      platform::remove_file(tmp.c_str());
  }
  free(path);
}

// Applies a change to the record and writes it (the caller holds identityMutex). Processes
// starting at once on one cache each check some of the files: the file is read again and the
// change applied to what it holds now, under the directory's lock, so that no process's lines
// are lost to another's write.
template <typename Change>
void updateIdentities(const char* dir, Change change) {
  const int lock = platform::lock_directory(dir);
  IdentityRecord fresh = loadIdentities(dir);
  change(fresh);
  writeIdentities(dir, fresh);
  platform::unlock_directory(lock);
  identities = std::move(fresh);
}

// Sets ids into the record, each replacing any earlier line of the same name.
void replaceEntries(IdentityRecord& r, const std::vector<Identity>& ids) {
  auto& entries = r.entries;
  for (const Identity& id : ids) {
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const Identity& e) { return e.name == id.name; }),
                  entries.end());
    entries.push_back(id);
  }
}

// Identities checked while a TableRecordBatch is open, per cache directory, written when the
// last batch closes (the caller holds identityMutex).
int openBatches = 0;
std::vector<std::pair<std::string, std::vector<Identity>>>& heldRecords =
    *new std::vector<std::pair<std::string, std::vector<Identity>>>;

// Records a file found (or written) correct, replacing any earlier line of the same name: at
// once, or when the open batch closes.
void record(const char* dir, const Identity& id) {
  std::lock_guard<std::mutex> lock(identityMutex);
  if (openBatches > 0) {
    for (auto& [heldDir, ids] : heldRecords)
      if (heldDir == dir) {
        ids.push_back(id);
        return;
      }
    heldRecords.push_back({dir, {id}});
    return;
  }
  updateIdentities(dir, [&](IdentityRecord& r) { replaceEntries(r, {id}); });
}

// How a table file's identity is recorded: as checked with the table's digest, as checked
// against another digest (the same file, checked by a version whose table was another), or not
// at all.
enum class Recorded { Checked, UnderAnotherDigest, No };

// How the file of this identity is recorded (or held to be, by this process).
Recorded howRecorded(const char* dir, const Identity& id) {
  std::lock_guard<std::mutex> lock(identityMutex);
  readIdentities(dir);
  Recorded how = Recorded::No;
  for (const Identity& known : identities.entries) {
    if (known == id) return Recorded::Checked;
    if (known.name == id.name && known.dev == id.dev && known.ino == id.ino &&
        known.size == id.size && known.mtime == id.mtime && known.ctime == id.ctime)
      how = Recorded::UnderAnotherDigest;
  }
  for (const auto& [heldDir, ids] : heldRecords)
    if (heldDir == dir && std::find(ids.begin(), ids.end(), id) != ids.end())
      return Recorded::Checked;
  return how;
}

// True when the open table file fd holds the table with this digest and its identity is
// recorded as checked (or held to be, by this process); id is set to the file's identity.
bool recordedAsChecked(const char* dir, const char* name, int fd, uint64_t digest, Identity& id) {
  platform::FileStatus st;
  if (!platform::file_status(fd, st)) return false;
  id = identityOf(name, st, digest);
  return howRecorded(dir, id) == Recorded::Checked;
}

// True when the open table file fd, whose contents are at data, holds the table with this
// digest: at once when the file's identity is recorded as checked, else by hashing it (and
// recording it when it is right; *hashed is then set).
bool verified(const char* dir, const char* name, int fd, const void* data, int64_t size,
              uint64_t digest, bool* hashed = nullptr) {
  Identity id;
  if (recordedAsChecked(dir, name, fd, digest, id)) return true;
  if (id.name.empty()) return false;  // the file's status could not be read
  if (hashed != nullptr) *hashed = true;
  if (table_digest(data, static_cast<size_t>(size)) != digest) return false;
  record(dir, id);
  return true;
}

// Records the identity of a table file this process has just written with the table's bytes,
// so that the next process need not hash it (a fresh cache is then as quick to start as one
// checked before). The rename changed the file's change time, so the identity is read again
// under the final name, and recorded only when that is still the file written (same device,
// file number, size and modification time).
void recordWritten(const char* dir, const char* name, const char* path,
                   const platform::FileStatus& written, uint64_t digest) {
  const int fd = platform::open_for_reading(path);
  if (fd < 0) return;
  platform::FileStatus st;
  const bool same = platform::file_status(fd, st) && st.regular && st.device == written.device &&
                    st.file == written.file && st.size == written.size &&
                    st.modified == written.modified;
  platform::close_file(fd);
  if (same) record(dir, identityOf(name, st, digest));
}

// The paths of table files in place that could not be mapped (no address space for them).
std::mutex& refusedMutex = *new std::mutex;
std::vector<std::string>& refusedPaths = *new std::vector<std::string>;

bool mappingRefused(const std::string& path) {
  std::lock_guard<std::mutex> lock(refusedMutex);
  return std::find(refusedPaths.begin(), refusedPaths.end(), path) != refusedPaths.end();
}

void reportNotFound(const char* path) {
  if (mappingRefused(path)) {
    library_printf(
        "Cache table %s cannot be mapped into memory (not enough address space: is a limit "
        "such as ulimit -v set?): computed in memory instead. Raise the limit to use the "
        "file.\n",
        path);
    return;
  }
  library_printf("Cache table %s was not found. Recalculating.\n", path);
}

}  // namespace

#ifdef QUORVEL_HAVE_XXH3_AVX2
uint64_t table_digest_avx2(const void* data, size_t size);  // table_digest_avx2.cpp
#endif

// XXH3-64 without a seed: the digest of a cache file is what `xxhsum -H3` prints for it. On
// AVX2 where the processor has it (the same digest, a third faster on the tables).
uint64_t table_digest(const void* data, size_t size) {
#ifdef QUORVEL_HAVE_XXH3_AVX2
  // (__builtin_cpu_init(): a call from another library's static constructor may come first.)
  static const bool avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
  if (avx2) return table_digest_avx2(data, size);
#endif
  return XXH3_64bits(data, size);
}

char* join_path(const char* table_dir, const char* name) {
  const size_t len = strnlen(table_dir, kMaxDirLength);
  if (len >= kMaxDirLength) return nullptr;
  // Room for the directory, the separator, 30 characters of the name and the terminator.
  auto* path = static_cast<char*>(calloc(len + 32, 1));
  if (path == nullptr) return nullptr;
  memcpy(path, table_dir, len);
  path[len] = '/';
  strncat(path, name, kMaxNameLength);
  return path;
}

int make_dir(const char* path) {
  return platform::make_directory(path);
}

bool read_from_file(void* table, int32_t size, const char* path) {
  const int fd = open_table_file(path, size);
  if (fd < 0) return false;
  const bool exact = readExactly(fd, table, size);
  platform::close_file(fd);
  return exact;
}

int32_t check_cached_table(const char* name, void* table, int32_t size, const char* table_dir) {
  return load_table(name, table, size, 0, table_dir);
}

int32_t load_table(const char* name, void* table, int32_t size, uint64_t digest,
                   const char* table_dir, bool report) {
  char* path = join_path(table_dir, name);
  if (path == nullptr) {
    library_message("Path to cache tables is too long\n");
    return -1;
  }
  const int fd = open_table_file(path, size);
  bool loaded = fd >= 0 && readExactly(fd, table, size);
  if (loaded && digest != 0) loaded = verified(table_dir, name, fd, table, size, digest);
  if (fd >= 0) platform::close_file(fd);
  if (!loaded && report) reportNotFound(path);
  free(path);
  return loaded ? 0 : 1;
}

namespace {

// map_table(), and map_table_unchecked() when unchecked is given.
const void* mapTable(const char* name, int64_t size, uint64_t digest, const char* table_dir,
                     bool report, bool* hashed, UncheckedTable* unchecked) {
  if (hashed != nullptr) *hashed = false;
  if (unchecked != nullptr) *unchecked = UncheckedTable{};
  char* path = join_path(table_dir, name);
  if (path == nullptr) {
    library_message("Path to cache tables is too long\n");
    return nullptr;
  }
  const int fd = open_table_file(path, size);
  const void* map = nullptr;
  if (fd >= 0 && size > 0) {
    map = platform::map_file(fd, static_cast<size_t>(size));
    if (map == nullptr) {
      std::lock_guard<std::mutex> lock(refusedMutex);
      if (std::find(refusedPaths.begin(), refusedPaths.end(), path) == refusedPaths.end())
        refusedPaths.emplace_back(path);
    }
  }
  // A large table is read at random: asked for huge pages before anything reads it (the
  // digest below included), so that pages read from disk come in huge blocks.
  if (map != nullptr && size >= HUGE_PAGE_BYTES) advise_huge_pages(map, static_cast<size_t>(size));
  platform::FileStatus st;
  if (map != nullptr && unchecked != nullptr && platform::file_status(fd, st) &&
      howRecorded(table_dir, identityOf(name, st, digest)) == Recorded::No) {
    *unchecked = UncheckedTable{map, size, digest, table_dir, name, st};
  } else if (map != nullptr && !verified(table_dir, name, fd, map, size, digest, hashed)) {
    platform::unmap_file(map, static_cast<size_t>(size));
    map = nullptr;
  }
  if (fd >= 0) platform::close_file(fd);
  // Only --build-tables --optimal builds the large tables again.
  if (map != nullptr)
    guard_mapped_table(map, static_cast<size_t>(size), path,
                       std::strncmp(name, "Optimal_", 8) == 0
                           ? "Build it again with --build-tables --optimal."
                           : "The next run checks and rebuilds it.");
  if (map == nullptr && report) reportNotFound(path);
  free(path);
  return map;
}

}  // namespace

const void* map_table(const char* name, int64_t size, uint64_t digest, const char* table_dir,
                      bool report, bool* hashed) {
  return mapTable(name, size, digest, table_dir, report, hashed, nullptr);
}

const void* map_table_unchecked(const char* name, int64_t size, uint64_t digest,
                                const char* table_dir, UncheckedTable* unchecked) {
  return mapTable(name, size, digest, table_dir, false, nullptr, unchecked);
}

bool check_unchecked_table(const UncheckedTable& table) {
  if (table.map == nullptr) return true;
  if (table_digest(table.map, static_cast<size_t>(table.size)) != table.digest) return false;
  record(table.dir.c_str(), identityOf(table.name.c_str(), table.status, table.digest));
  return true;
}

TableRecordBatch::TableRecordBatch() {
  std::lock_guard<std::mutex> lock(identityMutex);
  ++openBatches;
}

TableRecordBatch::~TableRecordBatch() {
  std::lock_guard<std::mutex> lock(identityMutex);
  if (--openBatches > 0) return;
  // (a named reference rather than a structured binding: older compilers cannot capture one)
  for (const auto& held : heldRecords) {
    const auto& ids = held.second;
    updateIdentities(held.first.c_str(), [&](IdentityRecord& r) { replaceEntries(r, ids); });
  }
  heldRecords.clear();
}

bool table_needs_hashing(const char* name, int64_t size, uint64_t digest, const char* table_dir) {
  char* path = join_path(table_dir, name);
  if (path == nullptr) return false;
  const int fd = open_table_file(path, size);
  free(path);
  if (fd < 0) return false;
  Identity id;
  const bool recorded = recordedAsChecked(table_dir, name, fd, digest, id);
  platform::close_file(fd);
  return !recorded;
}

void report_table_not_found(const char* name, const char* table_dir) {
  char* path = join_path(table_dir, name);
  if (path == nullptr) return;
  reportNotFound(path);
  free(path);
}

bool table_mapping_refused(const char* table_dir, const char* name) {
  if (name != nullptr) {
    char* path = join_path(table_dir, name);
    if (path == nullptr) return false;
    const bool refused = mappingRefused(path);
    free(path);
    return refused;
  }
  const std::string prefix = std::string(table_dir) + "/";
  std::lock_guard<std::mutex> lock(refusedMutex);
  return std::any_of(refusedPaths.begin(), refusedPaths.end(),
                     [&](const std::string& p) { return p.rfind(prefix, 0) == 0; });
}

void forget_checked_tables(const char* table_dir) {
  std::lock_guard<std::mutex> lock(identityMutex);
  for (auto& [heldDir, ids] : heldRecords)
    if (heldDir == table_dir) ids.clear();
  updateIdentities(table_dir, [](IdentityRecord& r) { r.entries.clear(); });
}

bool cache_dir_writable(const char* table_dir) {
  if (make_dir(table_dir) != 0) return false;
  char* probe = join_path(table_dir, ".write-test-XXXXXX");
  if (probe == nullptr) return false;
  const int fd = platform::create_locked_temporary(probe);
  if (fd >= 0) {
    platform::close_file(fd);
    platform::remove_file(probe);
  }
  free(probe);
  return fd >= 0;
}

void drop_cached_table(const char* name, const char* table_dir) {
  char* path = join_path(table_dir, name);
  if (path == nullptr) return;
  const int fd = platform::open_for_reading(path);
  free(path);
  if (fd < 0) return;
  platform::drop_cached_pages(fd);
  platform::close_file(fd);
}

bool start_writing_out_table(const char* name, const char* table_dir) {
  char* path = join_path(table_dir, name);
  if (path == nullptr) return false;
  const int fd = platform::open_for_reading(path);
  free(path);
  if (fd < 0) return false;
  const bool started = platform::start_writing_out(fd);
  platform::close_file(fd);
  return started;
}

bool huge_page_retry_allowed(const char* table_dir) {
  std::lock_guard<std::mutex> lock(identityMutex);
  readIdentities(table_dir);
  const long long since = static_cast<long long>(std::time(nullptr)) - identities.hugePagesFailed;
  return since < 0 || since >= HUGE_PAGE_RETRY_SECONDS;
}

void note_huge_pages_unavailable(const char* table_dir) {
  std::lock_guard<std::mutex> lock(identityMutex);
  const auto now = static_cast<long long>(std::time(nullptr));
  updateIdentities(table_dir, [now](IdentityRecord& record) { record.hugePagesFailed = now; });
}

std::vector<std::string> failed_table_saves() {
  std::lock_guard<std::mutex> lock(pendingMutex);
  return failedSaves;
}

void remove_stale_temporaries(const char* table_dir) {
  // Temporary files are created and locked under the directory's lock (dump_to_file()): while
  // it is held, an unlocked one is a dead writer's, however new. Without that lock (Windows)
  // only one older than kStaleSeconds is known to be.
  const int lock = platform::lock_directory(table_dir);
  const long long stale = lock >= 0 ? -1 : kStaleSeconds;
  for (const std::string& name : platform::directory_names(table_dir)) {
    if (isLeftoverName(name.c_str(), "tmp")) {
      platform::remove_if_abandoned(table_dir, name.c_str(), stale);
    } else if (isLeftoverName(name.c_str(), "old")) {
      // Nobody writes to a file moved aside; the system refuses to delete it while a process
      // still maps it, and it is tried again at the next start.
      const std::string path = std::string(table_dir) + "/" + name;
      platform::remove_file(path.c_str());
    }
  }
  platform::unlock_directory(lock);
}

void dump_to_file(const void* table, int32_t size, const char* name, const char* table_dir,
                  uint64_t digest) {
  if (make_dir(table_dir) != 0) {
    const int err = errno;
    library_message("cannot create cache tables directory\n");
    recordFailure(std::string(table_dir) + "/" + name,
                  "cannot create the directory: " + std::string(strerror(err)));
    return;
  }
  char* path = join_path(table_dir, name);
  if (path == nullptr) {
    library_message("Path to cache tables is too long\n");
    recordFailure(name, "the cache directory's path is too long");
    return;
  }
  // Write beside the final name, then rename over it: readers see either no file, the old
  // file, or the complete new one.
  const size_t tmpLength = strlen(path) + sizeof ".tmp-XXXXXX";
  auto* tmpPath = static_cast<char*>(malloc(tmpLength));
  if (tmpPath == nullptr) {
    free(path);
    return;
  }
  snprintf(tmpPath, tmpLength, "%s.tmp-XXXXXX", path);
  // Made and locked under the directory's lock: remove_stale_temporaries() never sees it
  // unlocked while its writer lives.
  const int dirLock = platform::lock_directory(table_dir);
  const int fd = platform::create_locked_temporary(tmpPath);
  int err = errno;
  platform::unlock_directory(dirLock);
  bool ok = fd >= 0;
  if (ok && !trackPending(tmpPath)) {
    platform::close_file(fd);
    free(tmpPath);
    free(path);
    return;
  }
  bool quiet = false;  // the process is exiting: the file was abandoned on purpose
  platform::FileStatus written;
  if (ok) {
    // The file's lock is held until the file is renamed or removed: it tells
    // remove_stale_temporaries() that its writer is alive.
    const auto* bytes = static_cast<const unsigned char*>(table);
    size_t left = static_cast<size_t>(size);
    while (ok && left > 0) {
      const long n = platform::write_some(fd, bytes, left);
      if (n <= 0) {
        ok = false;
        err = n < 0 ? errno : ENOSPC;
        break;
      }
      bytes += n;
      left -= static_cast<size_t>(n);
    }
    if (ok && !platform::file_status(fd, written)) written = {};
    if (platform::close_file(fd) != 0 && ok) {
      ok = false;
      err = errno;
    }
    if (ok && !platform::replace_file(tmpPath, path)) {
      ok = false;
      err = errno;
    }
    if (!ok) platform::remove_file(tmpPath);
    quiet = !untrackPending(tmpPath);
  }
  if (!ok && !quiet) {
    // EBUSY: on Windows, a program holds the old file (or the new one) open without letting it
    // be renamed.
    const std::string reason =
        err == EBUSY ? "another program has the file open; close it and run again" : strerror(err);
    library_printf("Cache table %s could not be written: %s\n", path, reason.c_str());
    recordFailure(path, reason);
  }
  if (ok && !quiet && digest != 0 && written.regular &&
      table_digest(table, static_cast<size_t>(size)) == digest)
    recordWritten(table_dir, name, path, written, digest);
  free(tmpPath);
  free(path);
}
