// The large lower-bound table of the shortest-answer search: the exact number of moves from a
// cube's twist, flip and slice edges (their places and their order) to the cube with all three
// solved, for every such position, made small by the 16 symmetries of the cube that keep the
// U-D axis. It is about 24 times the phase-1 distance table (whose goal ignores the slice
// edges' order) and is built only on request (quorvel-solve --build-tables --optimal, or from
// the window); without it the shortest-answer search bounds with the phase-1 distances alone,
// more slowly.
//
// Two cache files hold it: the classes of the flip and slice-edge coordinates under the
// symmetries, and the distances (classes x 2187 twists, two bits each, modulo 3). Each file is
// its table followed by zero bytes up to a whole number of 2 MB huge pages.
#ifndef QUORVEL_OPTIMAL_TABLE_H
#define QUORVEL_OPTIMAL_TABLE_H

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>

#include "coordcube.h"
#include "symmetry_tables.h"
#include "table_registry.h"

namespace optimal_table {

// Flip and slice-edge coordinate: FLIP_COUNT * FRtoBR + flip.
inline constexpr int FLIP_SLICE_ORDER_COUNT = FLIP_COUNT * FRtoBR_COUNT;
inline constexpr int CLASS_COUNT = 1523864;
inline constexpr int STRIDE = 2188;  // 2187 twists, padded to whole bytes per class
inline constexpr int64_t ENTRIES = int64_t{CLASS_COUNT} * STRIDE;

// The two files (their rows in the table registry).
inline constexpr const TableInfo& CLASS_FILE = table_info("Optimal_FlipSliceOrderClasses");
inline constexpr const TableInfo& DISTANCE_FILE = table_info("Optimal_FlipSliceOrderTwist_Dist3");

// Class (low 24 bits) and the symmetry s that takes a cube of this flip-slice-order value to
// its class's representative (bits 24-27); null until ready().
extern const uint32_t* classSym;
extern const uint8_t* distances;  // ENTRIES two-bit entries, null until ready()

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

// The entry of a twist, flip and FRtoBR (slice edges' places and order) value. Each index read
// from a table is kept in range, as in the speed tables.
inline int64_t index(int twist, int flip, int sliceOrder) {
  const uint32_t cs = classSym[FLIP_COUNT * sliceOrder + flip];
  const int64_t i =
      int64_t{cs & 0xFFFFFF} * STRIDE + symmetry::tables->twistConj[twist][(cs >> 24) % 16];
  return static_cast<int64_t>(std::min<uint64_t>(static_cast<uint64_t>(i), ENTRIES - 1));
}

inline int distanceMod3(int64_t entry) {
  return symmetry::distanceMod3(distances, entry);
}

// No position is farther from the goal than this.
inline constexpr int MAX_DISTANCE = 12;

// The exact distance of a twist, flip and FRtoBR value, found by walking towards the goal one
// closer neighbour at a time; -1 when the table leads nowhere (a wrong table).
int exact_distance(int twist, int flip, int sliceOrder);

}  // namespace optimal_table

#endif  // QUORVEL_OPTIMAL_TABLE_H
