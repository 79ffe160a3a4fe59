#include "tables.h"

#include <quorvel/messages.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "coordcube.h"
#include "optimal_table_index.h"
#include "platform.h"
#include "symmetry_tables.h"
#include "table_advice.h"
#include "table_cache.h"
#include "table_progress.h"
#include "workers.h"

// Below: the speed tables' load and build, then the twelve search tables (initPruning(), which
// starts the speed tables), the large table, and what the searches are handed.

std::atomic<int> PRUNING_INITED{0};

// The speed tables: loaded (and brought onto huge pages where they are not), or built.
namespace symmetry {

namespace {

// Failed: the search goes on without the speed tables in this process (a table was built
// wrong, or tables taken unchecked were found damaged once a search had used them).
enum class State { Idle, Building, Ready, Failed };

// Never destroyed: a background build may still be running while the process exits.
std::mutex& stateMutex = *new std::mutex;
std::condition_variable& stateChanged = *new std::condition_variable;
State state = State::Idle;
bool backgroundBuild = true;
bool rebuildUnusable = false;
std::atomic<bool> shortRun{false};
std::atomic<bool> readyFlag{false};

struct Loaded {
  const Tables* small = nullptr;
  const uint8_t* phase1 = nullptr;
  const NearLine* near = nullptr;
  const uint8_t* nearDepth = nullptr;
  bool smallOk = false, phase1Ok = false, phase2Ok = false;
  // In EXTRA_TABLES order: hashed by mapAll() (a file not seen before), which read every page and
  // filled the mapping's page table entries on the way.
  std::array<bool, 4> hashed{};
  // In EXTRA_TABLES order: mapped without being hashed (mapAll() with takeUnseen; map null for a
  // table that was checked).
  std::array<UncheckedTable, 4> unchecked{};

  bool complete() const { return smallOk && phase1Ok && phase2Ok; }
  bool anyUnchecked() const {
    return std::any_of(unchecked.begin(), unchecked.end(),
                       [](const UncheckedTable& t) { return t.map != nullptr; });
  }
};

// Whether the tables in use were checked. A short run may take them unchecked (loadAll); checked
// later, they are found sound or damaged (checkUnchecked). Set before readyFlag when they are
// published, and Damaged before readyFlag is cleared, so that a search that finds them ready and
// then reads this sees Unchecked or what the check found.
enum class Taken { Checked, Unchecked, Damaged };
std::atomic<Taken> taken{Taken::Checked};
// What checkUnchecked() needs (guarded by checkMutex): the tables as published and their
// directory.
std::mutex& checkMutex = *new std::mutex;
Loaded takenLoaded;
std::string takenFrom;

// Maps what the cache holds, without reading it (but for a first digest check). report: the
// missing ones will be built now (each gets its not-found message, in the tables' order). A file
// not seen before (a cache just copied) is hashed in full before it is used: the phase-1 table,
// half of the bytes, is then checked on a second thread while this one checks the others, and
// the identities of all are recorded in one write. takeUnseen: such a file is mapped without
// being hashed instead (Loaded::unchecked), for a short run (see loadAll).
Loaded mapAll(const char* dir, bool report, bool takeUnseen = false) {
  Loaded l;
  {
    const TableRecordBatch batch;
    const auto map = [&l, dir, takeUnseen](const ExtraTable& t, int64_t size, size_t i) {
      return takeUnseen ? map_table_unchecked(t.name, size, t.digest, dir, &l.unchecked[i])
                        : map_table(t.name, size, t.digest, dir, false, &l.hashed[i]);
    };
    const auto mapPhase1 = [&l, &map] {
      l.phase1 = static_cast<const uint8_t*>(map(PHASE1_FILE, PHASE1_FILE.size, 1));
    };
    std::thread phase1Check;
    if (!takeUnseen &&
        table_needs_hashing(PHASE1_FILE.name, PHASE1_FILE.size, PHASE1_FILE.digest, dir)) {
      try {
        phase1Check = std::thread(mapPhase1);
      } catch (const std::system_error&) {
        mapPhase1();  // no thread to be had: checked here
      }
    } else {
      mapPhase1();
    }
    l.small = static_cast<const Tables*>(map(SMALL_FILE, sizeof(Tables), 0));
    l.near = static_cast<const NearLine*>(map(PHASE2_FILE, PHASE2_FILE.size, 2));
    if (l.near != nullptr) {
      // The marked lines say how many distances follow.
      l.nearDepth =
          static_cast<const uint8_t*>(map(PHASE2_DEPTH_FILE, nearDepthFileBytes(l.near), 3));
    }
    if (phase1Check.joinable()) phase1Check.join();
  }
  if (report) {
    if (l.small == nullptr) report_table_not_found(SMALL_FILE.name, dir);
    if (l.phase1 == nullptr) report_table_not_found(PHASE1_FILE.name, dir);
    if (l.near == nullptr) report_table_not_found(PHASE2_FILE.name, dir);
    if (l.near != nullptr && l.nearDepth == nullptr)
      report_table_not_found(PHASE2_DEPTH_FILE.name, dir);
  }
  if (l.nearDepth == nullptr) l.near = nullptr;
  l.smallOk = l.small != nullptr;
  l.phase1Ok = l.phase1 != nullptr;
  l.phase2Ok = l.near != nullptr;
  if (l.smallOk) report_table_progress(SMALL_FILE.name, 1);
  if (l.phase1Ok) report_table_progress(PHASE1_FILE.name, 1);
  if (l.phase2Ok) {
    report_table_progress(PHASE2_FILE.name, 1);
    report_table_progress(PHASE2_DEPTH_FILE.name, 1);
  }
  return l;
}

// The mapped bytes of each table, in EXTRA_TABLES order (0 where not mapped).
std::array<int64_t, 4> mappedBytes(const Loaded& l) {
  return {l.small != nullptr ? int64_t{sizeof(Tables)} : 0,
          l.phase1 != nullptr ? PHASE1_FILE.size : 0, l.phase2Ok ? PHASE2_FILE.size : 0,
          l.phase2Ok ? nearDepthFileBytes(l.near) : 0};
}

std::array<const void*, 4> mappedTables(const Loaded& l) {
  return {l.small, l.phase1, l.phase2Ok ? l.near : nullptr, l.phase2Ok ? l.nearDepth : nullptr};
}

// Fills every page table entry at once (map_table() has asked for huge pages): on huge pages
// that is a few dozen entries for the three large tables, filled in one call for less than the
// faults of one cube's search cost. A table just hashed has them already (on small pages, the
// walk over them again would cost a copied cache's first run a few milliseconds).
void populate(const Loaded& l) {
  const std::array<int64_t, 4> bytes = mappedBytes(l);
  const std::array<const void*, 4> mapped = mappedTables(l);
  for (size_t i = 0; i < mapped.size(); ++i)
    if (!l.hashed[i]) advise_read_soon(mapped[i], static_cast<size_t>(bytes[i]));
}

// True when a tenth or more of the mapped tables sits on small pages, where the system says.
// Each file is a whole number of huge pages, so all of it can be on huge pages; only this
// process's file mappings are counted (those on huge pages before the tables were mapped, given
// as hugeBefore, aside), and the tables are nearly all of them. Even a partial split costs: a
// third of the tables on small pages doubles the time to a first answer.
bool partlyOnSmallPages(const Loaded& l, int64_t hugeBefore = 0) {
  const std::array<int64_t, 4> bytes = mappedBytes(l);
  const int64_t total = bytes[0] + bytes[1] + bytes[2] + bytes[3];
  const int64_t huge = file_bytes_on_huge_pages();
  return huge >= 0 && hugeBefore >= 0 && huge - hugeBefore < total - total / 10;
}

void unmapAll(const Loaded& l) {
  const std::array<int64_t, 4> bytes = mappedBytes(l);
  const std::array<const void*, 4> mapped = mappedTables(l);
  for (size_t i = 0; i < mapped.size(); ++i)
    if (mapped[i] != nullptr) platform::unmap_file(mapped[i], static_cast<size_t>(bytes[i]));
}

// The files' pages in the system's cache stay as they were first read or written: pages read
// before a process asked for huge pages (a file read with read()), written when the system had
// no whole huge page free, or split later under memory pressure leave the search on small
// pages, several times slower to start and to search. This drops the tables' cached pages
// (written out first where they are not on disk yet: a cache just copied or built) and reads
// them again through fresh mappings that ask for huge pages, once; when that does not help
// either, the identities file says so and no process tries again for an hour.
Loaded readAgainOntoHugePages(const Loaded& l, const char* dir, bool report, int64_t hugeBefore) {
  unmapAll(l);
  for (const ExtraTable& t : EXTRA_TABLES) drop_cached_table(t.name, dir);
  Loaded again = mapAll(dir, report);
  populate(again);
  if (partlyOnSmallPages(again, hugeBefore)) note_huge_pages_unavailable(dir);
  return again;
}

// Maps the cache's tables and fills their page table entries, first bringing them onto huge
// pages when a tenth or more is not (see readAgainOntoHugePages). Not in a run that finds their
// pages not yet on disk (a cache just copied): writing them out would keep this run waiting
// for the disk, so the system is only asked to start, and a later run reads them back.
// A short run (set_short_run()) takes them on whatever pages they are, and leaves their page
// table entries to the faults of its search: on small pages (a cache just copied) filling them
// all took 5 ms here, twice its whole search, and on huge pages it saved nothing measurable.
//
// A short run also takes files it has not seen checked (a cache just copied) without hashing
// them: hashing the 73 MB took a copied cache's first run 5.5 ms and the page faults of reading
// them all 4 ms more, against a few milliseconds of search that reads a few hundred pages. That
// is safe because nothing the search reads from them can lead it astray unnoticed: every value
// read from them that indexes a table is kept in range (below(), phase1Index(), phase2Index(),
// phase2Distance()), so any bytes at all give in-range reads, and every answer is checked
// against its cube before it is returned. A search that finds no checked answer on them, or
// that runs long enough for the hash to be cheap beside it, has them checked after all
// (unchecked_speed_tables_damaged() in tables.h): the sound ones are recorded then, damaged ones
// are set aside with the messages and the rebuild of a checked load, and the cube is searched
// again without them, so that its answer is a checked run's. The search tables' copy in an
// unchecked small table is not used (start()). A file whose identity is recorded under another
// digest (a version with another layout wrote it in place) is hashed as before, and a set with
// a file missing or of the wrong size is loaded the usual way.
Loaded loadAll(const char* dir, bool report) {
  if (shortRun.load()) {
    Loaded l = mapAll(dir, false, true);
    if (l.complete()) return l;
    unmapAll(l);
    return mapAll(dir, report);
  }
  Loaded l = mapAll(dir, report);
  populate(l);
  if (!l.complete() || !partlyOnSmallPages(l) || !huge_page_retry_allowed(dir)) return l;
  bool unwritten = false;
  for (const ExtraTable& t : EXTRA_TABLES)
    unwritten = start_writing_out_table(t.name, dir) || unwritten;
  if (unwritten) return l;
  return readAgainOntoHugePages(l, dir, report, 0);
}

// After this process has saved speed tables: brings their pages in the system's cache onto huge
// pages now, so that the next process (the first run after --build-tables) starts on them.
// Writing puts a table on huge pages only where the system has whole huge pages free at that
// moment, and written pages must be on disk before they can be dropped: the later run would
// wait for that.
void settleSaved(const char* dir) {
  const int64_t hugeBefore = file_bytes_on_huge_pages();
  Loaded l = mapAll(dir, false);
  populate(l);
  if (l.smallOk && l.phase1Ok && l.phase2Ok && partlyOnSmallPages(l, hugeBefore) &&
      huge_page_retry_allowed(dir))
    l = readAgainOntoHugePages(l, dir, false, hugeBefore);
  unmapAll(l);
}

bool allFilesPresent(const char* dir) {
  for (const ExtraTable& t : EXTRA_TABLES) {
    char* path = join_path(dir, t.name);
    const bool present = path != nullptr && platform::can_read(path);
    free(path);
    if (!present) return false;
  }
  return true;
}

void publish(const Loaded& l, const char* dir) {
  if (l.anyUnchecked()) {
    std::lock_guard<std::mutex> lock(checkMutex);
    takenLoaded = l;
    takenFrom = dir;
    taken.store(Taken::Unchecked);
  }
  tables = l.small;
  phase1Distance = l.phase1;
  phase2Near = l.near;
  phase2NearDepth = l.nearDepth;
  phase2NearCount = static_cast<uint64_t>(nearCount(l.near));
  {
    std::lock_guard<std::mutex> lock(stateMutex);
    state = State::Ready;
  }
  readyFlag.store(true, std::memory_order_release);
  stateChanged.notify_all();
}

// A freshly built table is saved and used only when it is right: a fault in a builder must
// reach neither the search (a wrong distance table could lead it astray) nor the cache.
bool keepBuilt(const ExtraTable& t, const void* data, int64_t size, const std::string& dir) {
  if (table_digest(data, static_cast<size_t>(size)) != t.digest) {
    library_printf("Cache table %s/%s was built wrong; the search goes on without it.\n",
                   dir.c_str(), t.name);
    return false;
  }
  dump_to_file(data, static_cast<int32_t>(size), t.name, dir.c_str(), t.digest);
  report_table_progress(t.name, 1);
  return true;
}

void fail() {
  {
    std::lock_guard<std::mutex> lock(stateMutex);
    state = State::Failed;
  }
  stateChanged.notify_all();
}

// Points the search tables at their copy in the loaded tables (whose digest says the copy is
// right): read from there on huge pages.
void adoptSearchTables(const Tables* t) {
  for (int i = 0; i < SEARCH_TABLE_COUNT; ++i)
    *SEARCH_TABLES[i].storage = const_cast<uint8_t*>(t->searchTables + SEARCH_TABLE_COPY_AT[i]);
}

// Builds the speed tables the cache does not hold, in their order (each needs the small tables;
// the phase-2 table first, so that its work buffer is released before the phase-1 table is
// filled), saves each one found right, and uses them (use false: only saves them, for later
// processes; see checkUnchecked()).
void buildMissing(Loaded l, const std::string& dir, bool use = true) {
  const auto noMemory = [&](const TableInfo& f) {
    library_printf(
        "Not enough memory to build cache table %s/%s (%lld MB): the search goes on without the "
        "speed tables. Free memory or raise the limit on it (ulimit -v), then run "
        "--build-tables.\n",
        dir.c_str(), f.name, static_cast<long long>((f.size + 500000) / 1000000));
    fail();
  };
  if (!l.smallOk) {
    report_table_progress(SMALL_FILE.name, 0);
    const Tables* small = buildSmallTables();
    if (small == nullptr) return noMemory(SMALL_FILE);
    if (!keepBuilt(SMALL_FILE, small, sizeof(Tables), dir)) return fail();
    l.small = small;
  }
  if (!l.phase2Ok) {
    report_table_progress(PHASE2_FILE.name, 0);
    NearLine* near = nullptr;
    uint8_t* depth = nullptr;
    buildPhase2Near(l.small, &near, &depth);
    if (near == nullptr) return noMemory(PHASE2_FILE);
    if (!keepBuilt(PHASE2_FILE, near, PHASE2_FILE.size, dir) ||
        !keepBuilt(PHASE2_DEPTH_FILE, depth, nearDepthFileBytes(near), dir))
      return fail();
    l.near = near;
    l.nearDepth = depth;
  }
  if (!l.phase1Ok) {
    report_table_progress(PHASE1_FILE.name, 0);
    const uint8_t* phase1 = buildPhase1Distances(l.small);
    if (phase1 == nullptr) return noMemory(PHASE1_FILE);
    if (!keepBuilt(PHASE1_FILE, phase1, PHASE1_FILE.size, dir)) return fail();
    l.phase1 = phase1;
  }
  if (use) {
    publish(l, dir.c_str());
  } else {
    fail();
  }
  settleSaved(dir.c_str());
}

// Speed tables found missing or unusable: built in the background where build (a first build,
// whose not-found messages are given) or rebuild (unusable ones, said so) allows, else the
// message that the search runs without them. use: whether this process uses the tables built.
// True when a build was started.
bool buildInBackground(const Loaded& l, const char* dir, bool build, bool rebuild, bool use) {
  if (build) {
    run_detached_or_here([l, d = std::string(dir), use] { buildMissing(l, d, use); });
    return true;
  }
  // Files in place that could not be mapped are sound as far as anyone knows: a rebuild would
  // need the same memory, and would only write them again.
  if (table_mapping_refused(dir)) {
    library_printf(
        "Cache tables in %s cannot be mapped into memory (not enough address space: is a limit "
        "such as ulimit -v set?): the search runs without its speed tables in this run. Raise "
        "the limit to use them.\n",
        dir);
    return false;
  }
  // Speed tables written by an older build (another layout, so another digest) land here too:
  // without a rebuild every later run would find them unusable again.
  if (rebuild) {
    library_printf(
        "Cache tables in %s are damaged or from another version: the speed tables are being "
        "rebuilt (this run ends once they are saved).\n",
        dir);
    run_detached_or_here([l, d = std::string(dir), use] { buildMissing(l, d, use); });
    return true;
  }
  library_printf(
      "Cache tables in %s are damaged or from another version: the search runs without its "
      "speed tables in this run "
      "(a batch from standard input or --build-tables rebuilds them).\n",
      dir);
  return false;
}

// Called by initPruning after the twelve search tables: loads the speed tables from the cache,
// or starts building them in the background (when enabled). Never blocks on a build. True when
// the search tables' pointers now lead to their copy in the loaded tables (before any search
// reads them: initPruning has not finished yet).
bool start(const char* table_dir) {
  bool build;
  bool rebuild;
  {
    std::lock_guard<std::mutex> lock(stateMutex);
    if (state != State::Idle) return false;
    state = State::Building;
    build = backgroundBuild;
    rebuild = rebuildUnusable;
  }
  if (!build && !allFilesPresent(table_dir)) {
    // Nothing to build now, and nothing complete to load: say nothing.
    std::lock_guard<std::mutex> lock(stateMutex);
    state = State::Idle;
    return false;
  }
  Loaded l = loadAll(table_dir, build);
  if (l.complete()) {
    // The search tables' copy is used only when checked: found damaged later, it could not be
    // taken away from searches already reading it. The twelve's own files were checked.
    const bool adopt = l.unchecked[0].map == nullptr;
    if (adopt) adoptSearchTables(l.small);
    publish(l, table_dir);
    return adopt;
  }
  if (!buildInBackground(l, table_dir, build, rebuild, true)) {
    // Not building now: wait_until_ready() may still build them later.
    std::lock_guard<std::mutex> lock(stateMutex);
    state = State::Idle;
  }
  return false;
}

// The tables taken unchecked (loadAll), checked now: the phase-1 table on a second thread, as a
// load checks them, with the sound ones recorded in one write. Damaged ones are set aside as a
// load that found them so would have: the same messages and rebuild (build and rebuild as
// set_background_build() and set_rebuild_unusable() say), but the rebuilt tables are only
// saved, and this process goes on without speed tables: searches that found them ready may
// still be reading the tables in use, which therefore stay where they are. True when damaged.
bool checkUnchecked() {
  std::lock_guard<std::mutex> lock(checkMutex);
  if (taken.load() != Taken::Unchecked) return taken.load() == Taken::Damaged;
  const Loaded& l = takenLoaded;
  std::array<bool, 4> sound{};
  {
    const TableRecordBatch batch;
    const auto checkPhase1 = [&] { sound[1] = check_unchecked_table(l.unchecked[1]); };
    std::thread phase1Check;
    try {
      phase1Check = std::thread(checkPhase1);
    } catch (const std::system_error&) {
      checkPhase1();  // no thread to be had: checked here
    }
    for (size_t i : {size_t{0}, size_t{2}, size_t{3}})
      sound[i] = check_unchecked_table(l.unchecked[i]);
    if (phase1Check.joinable()) phase1Check.join();
  }
  if (sound[0] && sound[1] && sound[2] && sound[3]) {
    taken.store(Taken::Checked);
    return false;
  }
  taken.store(Taken::Damaged);
  readyFlag.store(false, std::memory_order_release);
  Loaded kept = l;
  kept.unchecked = {};
  if (!sound[0]) kept.small = nullptr;
  if (!sound[1]) kept.phase1 = nullptr;
  if (!sound[2] || !sound[3]) {
    kept.near = nullptr;
    kept.nearDepth = nullptr;
  }
  kept.smallOk = kept.small != nullptr;
  kept.phase1Ok = kept.phase1 != nullptr;
  kept.phase2Ok = kept.near != nullptr;
  bool build;
  bool rebuild;
  {
    std::lock_guard<std::mutex> stateLock(stateMutex);
    state = State::Building;
    build = backgroundBuild;
    rebuild = rebuildUnusable;
  }
  const char* dir = takenFrom.c_str();
  if (build) {
    // The messages of mapAll() with report (the phase-2 distances are read only after a sound
    // phase-2 table).
    if (!sound[0]) report_table_not_found(SMALL_FILE.name, dir);
    if (!sound[1]) report_table_not_found(PHASE1_FILE.name, dir);
    if (!sound[2]) report_table_not_found(PHASE2_FILE.name, dir);
    if (sound[2] && !sound[3]) report_table_not_found(PHASE2_DEPTH_FILE.name, dir);
  }
  if (!buildInBackground(kept, dir, build, rebuild, false)) fail();
  return true;
}

}  // namespace

bool ready() {
  return readyFlag.load(std::memory_order_acquire);
}

bool building() {
  std::lock_guard<std::mutex> lock(stateMutex);
  return state == State::Building;
}

void set_background_build(bool enabled) {
  std::lock_guard<std::mutex> lock(stateMutex);
  backgroundBuild = enabled;
}

void set_rebuild_unusable(bool enabled) {
  std::lock_guard<std::mutex> lock(stateMutex);
  rebuildUnusable = enabled;
}

// Bringing the speed tables onto huge pages costs about 20 ms of processor time and a fraction
// of a second waiting for the disk, against a few milliseconds that small pages add to a short
// run's search: it is left to a longer run (a batch, the window).
void set_short_run(bool enabled) {
  shortRun.store(enabled);
}

void wait_until_ready(const char* table_dir) {
  wait_until_ready(table_dir, nullptr);
}

bool wait_until_ready(const char* table_dir, const std::atomic<bool>* cancel) {
  std::unique_lock<std::mutex> lock(stateMutex);
  if (state == State::Idle) {
    state = State::Building;
    lock.unlock();
    Loaded l = loadAll(table_dir, true);
    if (l.complete()) {
      publish(l, table_dir);
    } else if (cancel == nullptr) {
      buildMissing(l, table_dir);  // on this thread
    } else {
      run_detached_or_here([l, d = std::string(table_dir)] { buildMissing(l, d, true); });
    }
    lock.lock();
  }
  while (state != State::Ready && state != State::Failed) {
    if (cancel == nullptr) {
      stateChanged.wait(lock);
    } else {
      if (cancel->load(std::memory_order_relaxed)) return false;
      stateChanged.wait_for(lock, std::chrono::milliseconds(10));
    }
  }
  return true;
}

}  // namespace symmetry

// The twelve search tables.
namespace {

constexpr const char* kCornerPruningName = "Slice_URFtoDLF_Parity_Prun";

// Computes and saves the given tables, spread over the table workers.
void computeTables(const std::vector<const SearchTable*>& tables, const char* table_dir) {
  std::atomic<size_t> next{0};
  auto worker = [&](unsigned) {
    for (size_t k; (k = next.fetch_add(1)) < tables.size();) {
      const SearchTable& t = *tables[k];
      const bool corner = strcmp(t.name, kCornerPruningName) == 0;
      report_table_progress(t.name, 0);
      if (corner) table_progress_line("1\n");
      t.build();
      if (corner) table_progress_line("2\n");
      dump_to_file(*t.storage, t.size, t.name, table_dir, t.digest);
      if (corner) table_progress_line("3\n");
      report_table_progress(t.name, 1);
    }
  };
  if (tables.empty()) return;
  run_table_workers(std::min<unsigned>(table_worker_count(), static_cast<unsigned>(tables.size())),
                    worker);
}

std::mutex& initMutex = *new std::mutex;  // never destroyed, as stateMutex

}  // namespace

void initPruning(const char* table_dir) {
  std::lock_guard<std::mutex> lock(initMutex);
  if (PRUNING_INITED.load(std::memory_order_acquire)) return;
  get_moveCube();
  std::vector<const SearchTable*> missingMoves;
  std::vector<const SearchTable*> missingPruning;
  std::vector<const SearchTable*> mapped;
  // The identities of the files checked now (a cache just copied) are recorded in one write.
  const TableRecordBatch batch;
  for (const SearchTable& t : SEARCH_TABLES) {
    // Mapped read-only from its file when that is right; otherwise built into memory of its own.
    if (const void* map = map_table(t.name, t.size, t.digest, table_dir)) {
      *t.storage = const_cast<void*>(map);
      mapped.push_back(&t);
      report_table_progress(t.name, 1);
      continue;
    }
    *t.storage = calloc(static_cast<size_t>(t.size), 1);
    // Nothing searches without these: the program's handler says what ran out.
    if (*t.storage == nullptr) throw std::bad_alloc();
    (t.needsMoveTables ? missingPruning : missingMoves).push_back(&t);
  }
  computeTables(missingMoves, table_dir);
  computeTables(missingPruning, table_dir);
  remove_stale_temporaries(table_dir);
  // The speed tables: loaded now, or built in the background while the search runs on the
  // tables above. Loaded, they hold a copy of the tables above on huge pages, which the search
  // then reads instead; otherwise the mapped files' page table entries are filled now.
  if (!symmetry::start(table_dir))
    for (const SearchTable* t : mapped) advise_read_soon(*t->storage, static_cast<size_t>(t->size));
  PRUNING_INITED.store(1, std::memory_order_release);
}

// The large table: loaded or built on request only, after the speed tables.
namespace optimal_table {

namespace {

using Clock = std::chrono::steady_clock;

std::mutex& stateMutex = *new std::mutex;  // never destroyed: a build may outlive main()
// Set while a build holds stateMutex: a load then says "not ready" at once instead of waiting
// minutes for the build (a search that asks whether the table is there must not hang on it).
std::atomic<bool> buildRunning{false};
std::atomic<bool> readyFlag{false};

void publish(const uint8_t* table) {
  orderConj = order_conjugates();
  distances = table;
  readyFlag.store(true, std::memory_order_release);
}

// The files of the table's first layout (class words of their own, 942 MB in all), which no
// version reads beside this one's: a build of the table removes them. (A cache path keeps 30
// characters of a name, so the second is on disk as Optimal_FlipSliceOrderTwist_Di.)
constexpr const char* kRetiredFiles[] = {"Optimal_FlipSliceOrderClasses",
                                         "Optimal_FlipSliceOrderTwist_Dist3"};

void removeRetired(const char* dir) {
  for (const char* name : kRetiredFiles) {
    char* path = join_path(dir, name);
    if (path == nullptr) continue;
    platform::remove_file(path);
    free(path);
  }
}

// A freshly built table is saved and used only when it is right.
bool keepBuilt(const TableInfo& f, const void* data, const char* dir) {
  const uint64_t digest = table_digest(data, static_cast<size_t>(f.size));
  if (digest != f.digest) {
    library_printf("Cache table %s/%s was built wrong; the search goes on without it.\n", dir,
                   f.name);
    return false;
  }
  dump_to_file(data, static_cast<int32_t>(f.size), f.name, dir, f.digest);
  return true;
}

// Maps one file when it is there and sound (digest checked the first time it is seen).
const void* mapFile(const TableInfo& f, const char* dir) {
  const void* map = map_table(f.name, f.size, f.digest, dir, false);
  if (map != nullptr) advise_read_soon(map, static_cast<size_t>(f.size));
  return map;
}

}  // namespace

// The loaded table's own check: its hash, made on a thread of its own after each load, and its
// file's identity then, compared again before each later proof is released.
std::mutex& checkMutex = *new std::mutex;
std::condition_variable& checkDone = *new std::condition_variable;
enum class Check { None, Hashing, Sound, Damaged };
Check check = Check::None;  // guarded by checkMutex
std::string checkedPath;
platform::FileStatus checkedStatus;
std::atomic<bool> damagedFlag{false};

bool statusOf(const std::string& path, platform::FileStatus& st) {
  const int fd = platform::open_for_reading(path.c_str());
  if (fd < 0) return false;
  const bool got = platform::file_status(fd, st);
  platform::close_file(fd);
  return got;
}

bool sameFile(const platform::FileStatus& a, const platform::FileStatus& b) {
  return a.device == b.device && a.file == b.file && a.size == b.size && a.modified == b.modified &&
         a.changed == b.changed;
}

// Starts hashing the table just mapped from dir, on a thread of its own.
void startCheck(const uint8_t* table, const char* dir) {
  char* path = join_path(dir, DISTANCE_FILE.name);
  {
    std::lock_guard<std::mutex> hold(checkMutex);
    check = Check::Hashing;
    checkedPath = path != nullptr ? path : "";
    checkedStatus = {};
    statusOf(checkedPath, checkedStatus);
  }
  free(path);
  const auto hash = [table] {
    const bool sound =
        table_digest(table, static_cast<size_t>(DISTANCE_FILE.size)) == DISTANCE_FILE.digest;
    std::lock_guard<std::mutex> hold(checkMutex);
    check = sound ? Check::Sound : Check::Damaged;
    checkDone.notify_all();
  };
  try {
    std::thread(hash).detach();
  } catch (const std::system_error&) {
    hash();  // no thread to be had: hashed now instead
  }
}

bool ready() {
  return readyFlag.load(std::memory_order_acquire);
}

bool found_damaged() {
  return damagedFlag.load();
}

bool cannot_be_mapped(const char* table_dir) {
  return table_mapping_refused(table_dir, DISTANCE_FILE.name);
}

bool can_save(const char* table_dir) {
  return cache_dir_writable(table_dir);
}

bool confirm() {
  if (!ready()) return false;
  std::unique_lock<std::mutex> hold(checkMutex);
  checkDone.wait(hold, [] { return check != Check::Hashing; });
  if (check == Check::Sound) {
    // Changed since it was hashed (rewritten in place, say): hashed again, as the search reads it.
    platform::FileStatus now;
    if (!checkedPath.empty() && statusOf(checkedPath, now) && !sameFile(now, checkedStatus)) {
      const bool sound =
          table_digest(distances, static_cast<size_t>(DISTANCE_FILE.size)) == DISTANCE_FILE.digest;
      check = sound ? Check::Sound : Check::Damaged;
      checkedStatus = now;
    }
  }
  if (check == Check::Sound) return true;
  if (check == Check::Damaged && !damagedFlag.exchange(true)) {
    library_printf(
        "Cache table %s is damaged (its contents do not match the table's digest): shortest "
        "answers are searched without it until it is built again.\n",
        checkedPath.c_str());
  }
  // The mapping stays: a search on another thread may still read it.
  readyFlag.store(false, std::memory_order_release);
  return false;
}

bool load(const char* table_dir) {
  if (ready()) return true;
  if (damagedFlag.load()) return false;
  if (!symmetry::ready()) return false;
  std::unique_lock<std::mutex> hold(stateMutex, std::defer_lock);
  while (!hold.try_lock()) {
    if (buildRunning.load()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (ready()) return true;
  const void* d = mapFile(DISTANCE_FILE, table_dir);
  if (d == nullptr) return false;
  startCheck(static_cast<const uint8_t*>(d), table_dir);
  publish(static_cast<const uint8_t*>(d));
  return true;
}

namespace {

// The lock of a cache directory's build of the table (a file of its own beside the tables).
struct BuildLock {
  int lock = -1;
  bool held = false;    // held, or none to be had: the build goes ahead
  bool waited = false;  // another process held it first

  BuildLock(const char* dir, const std::atomic<bool>* cancel) {
    make_dir(dir);
    char* path = join_path(dir, "OptimalBuild.lock");
    if (path == nullptr) {
      held = true;
      return;
    }
    bool busy = false;
    while ((lock = platform::try_lock_file(path, &busy)) < 0 && busy) {
      if (!waited)
        library_printf(
            "Another process is building the optimal table in %s: waiting for it to finish, then "
            "using its table.\n",
            dir);
      waited = true;
      if (cancel != nullptr && cancel->load()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    held = lock >= 0 || !busy;
    free(path);
  }
  ~BuildLock() { platform::unlock_file(lock); }
  BuildLock(const BuildLock&) = delete;
  BuildLock& operator=(const BuildLock&) = delete;
};

}  // namespace

bool build(const char* table_dir, const std::function<void(const BuildProgress&)>& progress,
           const std::atomic<bool>* cancel) {
  // A table in place counts once its hash agrees; a damaged one is built again.
  if (load(table_dir) && confirm()) return true;
  if (!symmetry::wait_until_ready(table_dir, cancel) || !symmetry::ready()) return false;
  if (load(table_dir) && confirm()) return true;
  // One build per cache directory at a time, among processes (and threads): a second builder
  // waits for the first (whose lock goes when it ends, killed or not) and then takes its table.
  const BuildLock buildLock(table_dir, cancel);
  if (!buildLock.held) return false;  // cancelled while waiting
  if (buildLock.waited && load(table_dir) && confirm()) return true;
  std::lock_guard<std::mutex> hold(stateMutex);
  if (ready()) return true;
  buildRunning.store(true);
  struct Done {
    ~Done() { buildRunning.store(false); }
  } done;
  const Clock::time_point start = Clock::now();
  const auto tell = [&](double fraction) {
    if (!progress) return;
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const double left = fraction > 0.02 ? elapsed / fraction - elapsed : -1;
    progress({fraction, left});
  };
  tell(0);
  uint8_t* built = buildDistances(cancel, tell);
  if (built == nullptr || !keepBuilt(DISTANCE_FILE, built, table_dir)) {
    if (built != nullptr) platform::free_large(built);
    return false;
  }
  removeRetired(table_dir);
  tell(1);
  {
    // Hashed above: sound.
    std::lock_guard<std::mutex> lock(checkMutex);
    check = Check::Sound;
    char* path = join_path(table_dir, DISTANCE_FILE.name);
    checkedPath = path != nullptr ? path : "";
    free(path);
    checkedStatus = {};
    statusOf(checkedPath, checkedStatus);
  }
  damagedFlag.store(false);
  publish(built);
  return true;
}

}  // namespace optimal_table

namespace tables {

SpeedTables speed_tables(const char* table_dir, bool wait, const std::atomic<bool>* cancel) {
  if (wait && !symmetry::wait_until_ready(table_dir, cancel)) return SpeedTables::Cancelled;
  if (!symmetry::ready()) return SpeedTables::Absent;
  switch (symmetry::taken.load()) {
    case symmetry::Taken::Checked: return SpeedTables::Ready;
    case symmetry::Taken::Unchecked: return SpeedTables::Unchecked;
    case symmetry::Taken::Damaged: break;
  }
  return SpeedTables::Absent;
}

bool unchecked_speed_tables_damaged() {
  return symmetry::checkUnchecked();
}

ShortestTables shortest_tables(const char* table_dir, const std::atomic<bool>* cancel) {
  ShortestTables t;
  if (!symmetry::wait_until_ready(table_dir, cancel) || !symmetry::ready()) return t;
  // A proof of the shortest length trusts every bound it reads: no table is taken unchecked.
  if (symmetry::checkUnchecked()) return t;
  t.speed = true;
  t.large = optimal_table::load(table_dir);
  return t;
}

}  // namespace tables
