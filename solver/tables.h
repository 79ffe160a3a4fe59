// The tables' life: every table of the registry (table_registry.h) is loaded from the cache
// directory, checked, built and saved here, in one order, and the searches are handed what is
// in place. The modules of each kind hold only their tables' layout, builders and readers:
// coordcube.h the twelve search tables, symmetry_tables.h the speed tables, optimal_table.h the
// shortest-answer search's large table.
//
// The order: initPruning() puts the twelve search tables in place (mapped from their files,
// or built and saved), then loads the speed tables or starts building them in the background
// (where allowed); loaded, the speed tables hold a copy of the twelve on huge pages, and the
// twelve tables' pointers are moved to it before any search reads them. The large table is
// loaded or built only on request. The identities of the files checked together (a cache just
// copied) are recorded in one write of the identities file (TableRecordBatch, table_cache.h).
#ifndef QUORVEL_TABLES_H
#define QUORVEL_TABLES_H

#include <atomic>

// The twelve search tables, then the speed tables, once per process; PRUNING_INITED is set to 1
// afterwards. Safe to call from several threads: the first caller builds, the others wait.
void initPruning(const char* table_dir);
extern std::atomic<int> PRUNING_INITED;

namespace symmetry {

// True once the speed tables are all in place; the search checks it once per solve.
bool ready();

// True while the speed tables are being loaded or built (not before, not once ready).
bool building();

// Waits until the speed tables are ready (building them now if they were not started, for
// instance because background building is off), or known to be unavailable: a table that was
// built wrong is neither used nor saved, and ready() stays false. Used by quorvel-solve
// --build-tables and the benchmarks.
void wait_until_ready(const char* table_dir);

// The same for a caller that may be cancelled: a build it needs runs in the background while
// it waits, and it returns false as soon as *cancel is true (true once the wait is over).
// A null cancel waits as above.
bool wait_until_ready(const char* table_dir, const std::atomic<bool>* cancel);

// Background building is on by default. With it off, the speed tables are used only when the
// cache already holds them (or once wait_until_ready() has built them).
void set_background_build(bool enabled);
// With background building off: speed tables the cache holds but that cannot be used (damaged,
// or written by a version with another layout) are rebuilt in the background all the same, and
// building() is true until that is done (a caller that ends soon waits for it, so that it
// happens once). Off by default.
void set_rebuild_unusable(bool enabled);
// A short run (a few cubes given on the command line) takes the speed tables on whatever pages
// the system holds them: it neither starts writing out pages not yet on disk nor reads the
// tables again from disk onto huge pages. That costs more than such a run (about 20 ms of
// processor time and a fraction of a second waiting for the disk, against a few milliseconds
// that small pages add to its search), and is left to a longer run: a batch, the window. Off by
// default.
void set_short_run(bool enabled);

}  // namespace symmetry

// What the searches are handed: each asks here for its tables, and reads only those it is told
// are in place.
namespace tables {

// For a search's entry point, before it looks at its cube: the twelve search tables in place
// (initPruning() on the first call of the process).
inline void prepare_search(const char* table_dir) {
  if (!PRUNING_INITED.load(std::memory_order_acquire)) initPruning(table_dir);
}

// Whether a two-phase search may bound with the speed tables: as they are now, or with wait,
// once a load or build of them is over (one is started if none was). Cancelled: *cancel was set
// while waiting.
enum class SpeedTables { Absent, Ready, Cancelled };
SpeedTables speed_tables(const char* table_dir, bool wait, const std::atomic<bool>* cancel);

// The shortest-answer search's tables, after the two-phase answer (the twelve are in place):
// the speed tables, waited for (false when they cannot be had, or *cancel was set while
// waiting), and with them the large table when the cache holds it (never built here).
struct ShortestTables {
  bool speed = false;
  bool large = false;
};
ShortestTables shortest_tables(const char* table_dir, const std::atomic<bool>* cancel);

}  // namespace tables

#endif  // QUORVEL_TABLES_H
