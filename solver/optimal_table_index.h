// How the shortest-answer search reads the large table (optimal_table.h): its layout, the entry
// of a cube's twist, flip and slice edges, and the builders the table lifecycle (tables.h)
// calls.
#ifndef QUORVEL_OPTIMAL_TABLE_INDEX_H
#define QUORVEL_OPTIMAL_TABLE_INDEX_H

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>

#include "coordcube.h"
#include "optimal_table.h"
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

// The class file: the classes of the flip-slice-order coordinate, each named after its
// smallest member.
struct Classes {
  // Class (low 24 bits) and the symmetry s that takes a cube of this flip-slice-order value
  // to its class's representative (bits 24-27).
  uint32_t classSym[FLIP_SLICE_ORDER_COUNT];
  uint32_t rep[CLASS_COUNT];
  uint16_t stabiliser[CLASS_COUNT];  // symmetries that fix the representative
};

// Set by the table lifecycle once both files are in place: the class file's classSym, and the
// distances.
extern const uint32_t* classSym;  // null until ready()
extern const uint8_t* distances;  // ENTRIES two-bit entries, null until ready()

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

// The builders, for the table lifecycle: each returns the table in memory of its own (from
// platform::allocate_large(), padded with zero bytes as its file is), or null when *cancel was
// set (checked within a second); part is called now and then with the part done, 0 to 1. The
// distances need the classes, the speed tables and the twelve search tables.
Classes* buildClasses(const std::atomic<bool>* cancel, const std::function<void(double)>& part);
uint8_t* buildDistances(const Classes* classes, const std::atomic<bool>* cancel,
                        const std::function<void(double)>& part);

// The exact distance of a twist, flip and FRtoBR value, found by walking towards the goal one
// closer neighbour at a time; -1 when the table leads nowhere (a wrong table).
int exact_distance(int twist, int flip, int sliceOrder);

}  // namespace optimal_table

#endif  // QUORVEL_OPTIMAL_TABLE_INDEX_H
