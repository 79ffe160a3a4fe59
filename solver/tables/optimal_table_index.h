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
// to a whole number of 2 MB huge pages. What a program calls (optimal_table::load(), build(),
// ready(), its size) is in the public header <quorvel/tables.h>; its load and build are the table
// lifecycle's (tables.cpp). This file is how the shortest-answer search reads it: its layout,
// the entry of a cube's twist, flip and slice edges, and the builder the table lifecycle calls.
//
// The table is indexed by the speed tables' flip-slice classes (flip and the slice edges'
// places, under the 16 symmetries that keep the U-D axis), then by the slice edges' order, the
// twist and the corners' permutation parity of the cube turned onto its class's representative
// (a turn of the whole cube, or its mirror image, keeps the parity). The class word of the speed
// tables is small enough to stay in the processor's cache, so a lookup waits on memory once:
// for its entry.
#ifndef QUORVEL_OPTIMAL_TABLE_INDEX_H
#define QUORVEL_OPTIMAL_TABLE_INDEX_H

#include <quorvel/tables.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>

#include "coordcube.h"
#include "symmetry_tables.h"
#include "table_registry.h"

namespace optimal_table {

inline constexpr int ORDER_COUNT = SLICE_PERM_COUNT;  // orders of the four slice edges: FRtoBR % 24
// Entries per class: the slice edges' order, then the twist, then the corners' permutation
// parity.
inline constexpr int STRIDE = ORDER_COUNT * TWIST_COUNT * 2;
static_assert(STRIDE % 4 == 0, "each class starts on a whole byte");
inline constexpr int64_t ENTRIES = int64_t{symmetry::FLIPSLICE_CLASS_COUNT} * STRIDE;

// The table's file (its row in the table registry).
inline constexpr const TableInfo& DISTANCE_FILE = table_info("Optimal_SliceOrderParity_Dist3");

// Set by the table lifecycle once the file is in place.
extern const uint8_t* distances;  // ENTRIES two-bit entries, null until ready()
// The slice edges' order (0..23) of the cube with FRtoBR value v conjugated by symmetry s:
// orderConj[v][s] (order_conjugates()). Null until ready().
extern const uint8_t (*orderConj)[symmetry::SYM_COUNT];

// The table of orderConj, made on the first call (a fraction of a second; needs nothing but
// the cube model). Safe to call from several threads.
const uint8_t (*order_conjugates())[symmetry::SYM_COUNT];

// The corner parity after move m: a quarter turn changes it, a half turn (m % 3 == 1) does not.
// Bit m of kQuarterTurns is set for the quarter turns.
inline constexpr uint32_t kQuarterTurns = 0b101'101'101'101'101'101;
inline int parityAfter(int parity, int m) {
  return parity ^ static_cast<int>((kQuarterTurns >> (m & 31)) & 1);
}

// The entry of a twist, flip, FRtoBR (slice edges' places and order) value and corner parity
// (0: even). Each index read from a table is kept in range, as in the speed tables.
// The same entry, from flipSlice = FLIP_COUNT * (sliceOrder / SLICE_PERM_COUNT) + flip made by
// the caller (the search makes it once for the class word's prefetch and the entry).
inline int64_t indexByFlipSlice(int twist, int flipSlice, int sliceOrder, int parity) {
  const uint32_t cs = symmetry::tables->flipSliceClassSym[flipSlice];
  const int s = static_cast<int>((cs >> 16) % symmetry::SYM_COUNT);
  const int64_t i =
      int64_t{cs & 0xFFFF} * STRIDE +
      (orderConj[sliceOrder][s] * TWIST_COUNT + symmetry::tables->twistConj[twist][s]) * 2 +
      (parity & 1);
  return static_cast<int64_t>(std::min<uint64_t>(static_cast<uint64_t>(i), ENTRIES - 1));
}

inline int64_t index(int twist, int flip, int sliceOrder, int parity) {
  return indexByFlipSlice(twist, FLIP_COUNT * (sliceOrder / SLICE_PERM_COUNT) + flip, sliceOrder,
                          parity);
}

inline int distanceMod3(int64_t entry) {
  return symmetry::distanceMod3(distances, entry);
}

// No position is farther from the goal than this.
inline constexpr int MAX_DISTANCE = 13;

// The builder, for the table lifecycle: the table in memory of its own (from
// platform::allocate_large(), padded with zero bytes as its file is), or null when *cancel was
// set (checked within a second); part is called now and then with the part done, 0 to 1. It
// needs the speed tables and the twelve search tables.
uint8_t* buildDistances(const std::atomic<bool>* cancel, const std::function<void(double)>& part);

// The exact distance of a twist, flip, FRtoBR value and corner parity, found by walking towards
// the goal one closer neighbour at a time; -1 when the table leads nowhere (a wrong table).
int exact_distance(int twist, int flip, int sliceOrder, int parity);

}  // namespace optimal_table

#endif  // QUORVEL_OPTIMAL_TABLE_INDEX_H
