// The solver's tables: getting them ready, and following their build.
//
// Three sets of tables live in the cache directory, each table a file of its raw bytes that is
// checked when it is loaded (a missing or damaged file is built and saved again):
//  - the twelve tables of the two-phase search, built in a fraction of a second;
//  - the speed tables, which make the search many times faster without changing its answers and
//    which the shortest-answer search needs, built in seconds: by default in the background on
//    a first run, while the search goes on without them;
//  - the shortest-answer search's large table, built only on request; without it that search is
//    slower.
// The solve functions of search.h get ready what they need on their own. A program calls these
// to get the tables ready ahead, to choose when the speed tables are built, and to show how far
// a build is. Every function here is safe to call from several threads.
#ifndef QUORVEL_PUBLIC_TABLES_H
#define QUORVEL_PUBLIC_TABLES_H

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <vector>

// Loads the twelve tables of the two-phase search from the cache directory table_dir, building
// and saving those it cannot use, once per process: the first caller builds, the others wait
// for it, later calls return at once. Then starts on the speed tables (loaded from the cache, or
// built in the background when that is on; see symmetry::set_background_build).
void initPruning(const char* table_dir);
// True once initPruning() has finished.
bool search_tables_ready();

// Where the progress lines printed around the corner pruning table's computation go (standard
// output unless changed; null silences them; stderr hands them to the message sink,
// <quorvel/messages.h>, like the library's other texts for standard error).
void set_table_progress_stream(FILE* stream);

// Follows the computation of the twelve tables and the speed tables: called with a table's name
// and the part of it that is done, from 0 when its computation starts to 1 once it is in place
// (computed and saved, or loaded from the cache), with values between after each breadth-first
// depth. Calls come from the threads that build the tables, the background build included, so an
// observer must be quick and thread-safe. Null (the default): no calls.
using TableProgressObserver = void (*)(const char* name, double done);
void set_table_progress_observer(TableProgressObserver observer);

// A table that the observer hears of, and its rough share of the time a build of its set takes
// (as measured): a progress bar that moves with the work rather than with the count of tables.
struct TableShare {
  const char* name;
  double weight;
};
// The twelve tables of the two-phase search, then the speed tables.
std::span<const TableShare> search_and_speed_tables();

// Every save of this process that failed, as "path: reason", in the order they failed.
std::vector<std::string> failed_table_saves();

// The speed tables.
namespace symmetry {

// True once they are in use.
bool ready();
// True while they are being loaded or built (not before, not once ready).
bool building();

// Waits until they are ready (building them now if they were not started, for instance because
// background building is off), or known to be unavailable: a table that was built wrong is
// neither used nor saved, and ready() stays false.
void wait_until_ready(const char* table_dir);
// The same for a caller that may be cancelled: a build it needs runs in the background while it
// waits, and it returns false as soon as *cancel is true (true once the wait is over). A null
// cancel waits as above.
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
// tables again from disk onto huge pages, which costs more than such a run saves. It also
// searches on speed tables it has not seen checked (a cache just copied) without hashing them
// first, and does not record them as checked: every answer is checked against its cube, and a
// search on them that gives none (or runs long) has them checked then, and searched again
// without them when they are damaged. The shortest-answer search checks them first. Off by
// default.
void set_short_run(bool enabled);

}  // namespace symmetry

// The shortest-answer search's large table.
namespace optimal_table {

// Bytes the table's cache files take on disk (and in memory once loaded).
int64_t bytes();

// About how long a build takes on this machine (it uses every processor), in seconds: what a
// person is told before starting one.
int typical_build_seconds();

// True once the table is loaded and checked: the shortest-answer search uses it from then on.
bool ready();

// Loads the table from the cache directory when its files are there (true), never building it.
// Needs the speed tables (symmetry::ready()). Its contents are hashed at every load, on a thread
// of their own while the search may already read them: a proof made with the table counts only
// once confirm() agrees.
bool load(const char* table_dir);

// True when the loaded table is sound: its hash (waited for) matches, and its file looks as it
// did when it was hashed (else it is hashed again). A damaged table is dropped (ready() is then
// false, and load() refuses it until build() replaces it) and a message says so.
bool confirm();

// True once confirm() has found the table damaged in this process.
bool found_damaged();

// True when load() found the table's file in table_dir but could not map it: not enough address
// space (a limit on memory), not a missing or damaged file.
bool cannot_be_mapped(const char* table_dir);

// True when build() could save the table in table_dir: the directory can be written (or made).
bool can_save(const char* table_dir);

// How far a build has come.
struct BuildProgress {
  double fraction;      // 0 to 1
  double seconds_left;  // estimated; negative while there is no estimate yet
};

// Builds the table into the cache directory (replacing missing or damaged files) and loads it;
// true when it is ready. Waits for the speed tables first (building them if needed). progress
// is called on the building threads now and then; cancel (may be null) stops the build within
// a second, leaving the cache as it was (false).
bool build(const char* table_dir, const std::function<void(const BuildProgress&)>& progress,
           const std::atomic<bool>* cancel);

}  // namespace optimal_table

#endif  // QUORVEL_PUBLIC_TABLES_H
