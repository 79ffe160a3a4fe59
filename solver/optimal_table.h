// The large lower-bound table of the shortest-answer search: the exact number of moves from a
// cube's twist, flip, slice edges (their places and their order) and corner-permutation parity
// to the cube with all four solved, for every such position, made small by the 16 symmetries of
// the cube that keep the U-D axis. It is about 48 times the phase-1 distance table (whose goal
// ignores the slice edges' order and the parity) and is built only on request (quorvel-solve
// --build-tables --optimal, or from the window); without it the shortest-answer search bounds
// with the phase-1 distances alone, more slowly.
//
// One cache file holds it: the distances by the speed tables' flip-slice classes x 24 orders of
// the slice edges x 2187 twists x 2 parities, two bits each, modulo 3, followed by zero bytes up
// to a whole number of 2 MB huge pages. The search reads it through optimal_table_index.h (its
// layout and builder); this header is what a front end needs (it includes no cube headers,
// which the window's drawing code could not take beside raylib's). Its load and build are the
// table lifecycle's (tables.cpp).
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
// building it. Needs the speed tables (symmetry::ready()). Safe to call from several threads.
bool load(const char* table_dir);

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

#endif  // QUORVEL_OPTIMAL_TABLE_H
