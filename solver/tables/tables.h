// solver/tables/: the move, pruning, speed and large tables, and the lifecycle of them all.
//
// The tables' life: every table of the registry (table_registry.h) is loaded from the cache
// directory, checked, built and saved here, in one order, and the searches are handed what is
// in place. The modules of each kind hold only their tables' layout, builders and readers:
// coordcube.h the twelve search tables, symmetry_tables.h the speed tables, optimal_table_index.h
// the shortest-answer search's large table.
//
// The order: initPruning() puts the twelve search tables in place (mapped from their files,
// or built and saved), then loads the speed tables or starts building them in the background
// (where allowed); loaded, the speed tables hold a copy of the twelve on huge pages, and the
// twelve tables' pointers are moved to it before any search reads them. The large table is
// loaded or built only on request. The identities of the files checked together (a cache just
// copied) are recorded in one write of the identities file (TableRecordBatch, table_cache.h).
#ifndef QUORVEL_TABLES_H
#define QUORVEL_TABLES_H

#include <quorvel/tables.h>

#include <atomic>

#include "coordcube.h"

// initPruning() and the speed tables' symmetry::ready(), building(), wait_until_ready() and
// set_*() are declared in <quorvel/tables.h>; the search checks symmetry::ready() once per
// solve. initPruning() sets PRUNING_INITED (coordcube.h) to 1 once the twelve search tables are
// in place.

// What the searches are handed: each asks here for its tables, and reads only those it is told
// are in place.
namespace tables {

// For a search's entry point, before it looks at its cube: the twelve search tables in place
// (initPruning() on the first call of the process).
inline void prepare_search(const char* table_dir) {
  if (!PRUNING_INITED.load(std::memory_order_acquire)) initPruning(table_dir);
}

// Whether a two-phase search may bound with the speed tables: as they are now, or with wait,
// once a load or build of them is over (one is started if none was). Unchecked: in place, but
// taken without their digests checked (a short run, symmetry::set_short_run(), on files it has
// not seen checked, such as a cache just copied). Cancelled: *cancel was set while waiting.
enum class SpeedTables { Absent, Ready, Unchecked, Cancelled };
SpeedTables speed_tables(const char* table_dir, bool wait, const std::atomic<bool>* cancel);

// For a search that had SpeedTables::Unchecked and has no checked answer, or has run long
// enough for their hash to be cheap beside it: checks them now (once per process; later calls
// give the same answer at once) and records the sound ones. True when one was damaged: they are
// then set aside as a load that found them so would have (its messages, its rebuild), the
// searches of this process go on without them, and the search that had them is done again.
bool unchecked_speed_tables_damaged();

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
