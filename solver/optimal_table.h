// The large lower-bound table of the shortest-answer search: the exact number of moves from a
// cube's twist, flip and slice edges (their places and their order) to the phase-2 group with
// the slice edges in their home order, for every such position, made small by the 16 symmetries
// of the cube that keep the U-D axis. It is about 24 times the phase-1 distance table and is
// built only on request (quorvel-solve --build-tables --optimal, or from the window); without it
// the shortest-answer search bounds with the phase-1 distances alone, more slowly.
#ifndef QUORVEL_OPTIMAL_TABLE_H
#define QUORVEL_OPTIMAL_TABLE_H

#include <atomic>
#include <cstdint>
#include <functional>

namespace optimal_table {

// Bytes the table's cache files take on disk (and in memory once loaded).
int64_t bytes();

// About how long a build takes on a two-core desktop, in seconds: what a person is told before
// starting one.
int typical_build_seconds();

// True once the table is loaded and checked: the shortest-answer search uses it from then on.
bool ready();

// Loads the table from the cache directory when its files are there and sound (true), never
// building it. Safe to call from several threads; later calls return at once.
bool load(const char* table_dir);

// How far a build has come.
struct BuildProgress {
  double fraction;      // 0 to 1
  double seconds_left;  // estimated; negative while there is no estimate yet
};

// Builds the table into the cache directory (replacing missing or damaged files) and loads it;
// true when it is ready. progress is called on the building thread now and then; cancel (may be
// null) stops the build within a second, leaving the cache as it was (false).
bool build(const char* table_dir, const std::function<void(const BuildProgress&)>& progress,
           const std::atomic<bool>* cancel);

}  // namespace optimal_table

#endif  // QUORVEL_OPTIMAL_TABLE_H
