// Extra tables that make the search faster without changing its answers.
//
// Two distance tables give the exact number of moves still needed, made small by the 16
// symmetries of the cube that keep the U-D axis:
//  - phase 1: twist x flip x slice, to the phase-2 group (flip-slice classes x 2187 twists),
//    stored modulo 3 in two bits per entry. The search knows the exact distance of the cube it
//    starts from (by walking to the goal) and of each cube it moves to (the parent's distance
//    minus one, lifted to the stored remainder: a move changes the distance by at most one).
//  - phase 2: corner permutation x U/D-edge permutation, to the solved cube, in the phase-2
//    moves (corner-permutation classes x 40320 edge permutations). Phase 2 never searches more
//    than 10 moves, so only distances up to 10 are kept, exactly: a bitmap marks those entries
//    and a packed array holds their distances in the bitmap's order.
// Both are lower bounds of what the search needs (the second ignores the slice edges' order),
// and 0 exactly where the true distance is 0.
//
// This file holds their layout, their builders and how the search reads them. They are loaded
// from the cache directory or built in the background after the twelve search tables by the
// table lifecycle (tables.cpp; symmetry::ready() and the rest of their lifecycle are declared in
// <quorvel/tables.h>); until they are ready the search runs on the twelve tables alone.
#ifndef QUORVEL_SYMMETRY_TABLES_H
#define QUORVEL_SYMMETRY_TABLES_H

#include <quorvel/tables.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "coordcube.h"
#include "cubiecube.h"
#include "table_advice.h"
#include "table_registry.h"

namespace symmetry {

inline constexpr int SYM_COUNT = 16;
inline constexpr int FLIPSLICE_COUNT = FLIP_COUNT * SLICE_COUNT;  // 2048 * slice + flip
inline constexpr int FLIPSLICE_CLASS_COUNT = 64430;
inline constexpr int CORNER_PERM_COUNT = 40320;  // getURFtoDLB
inline constexpr int CORNER_CLASS_COUNT = 2768;
inline constexpr int UD_EDGE_PERM_COUNT = 40320;  // order of the eight U/D edges in the U/D layers
inline constexpr int PHASE1_STRIDE = 2188;        // 2187 twists, padded to whole bytes per class
inline constexpr int64_t PHASE1_ENTRIES = int64_t{FLIPSLICE_CLASS_COUNT} * PHASE1_STRIDE;
inline constexpr int64_t PHASE2_ENTRIES = int64_t{CORNER_CLASS_COUNT} * UD_EDGE_PERM_COUNT;

// The extra tables' cache files (their rows in the table registry): the small tables (Tables
// below), the phase-1 distances, the phase-2 marked lines and their distances. Each file is its
// table followed by zero bytes up to a whole number of 2 MB huge pages.
using ExtraTable = TableInfo;
inline constexpr auto EXTRA_TABLES = tables_of_kind<TableKind::Speed>();
inline constexpr const TableInfo& SMALL_FILE = table_info("SymmetryTables");
inline constexpr const TableInfo& PHASE1_FILE = table_info("Phase1_FlipSliceTwist_Dist3");
inline constexpr const TableInfo& PHASE2_FILE = table_info("Phase2_CornerUDEdge_Near");
inline constexpr const TableInfo& PHASE2_DEPTH_FILE = table_info("Phase2_CornerUDEdge_NearDepth");

// The twelve search tables' copy in Tables: the search reads them from there, on the huge pages
// of this table's file (each of their own files is smaller than one huge page, and on small
// pages a fresh process pays for every page it touches first). Each table starts on a 64-byte
// boundary, in SEARCH_TABLES order (the registry's), and the copy is sized so that the whole
// file is a whole number of huge pages.
inline constexpr int64_t SEARCH_TABLES_COPY_BYTES = 5762484;
// Where each of the twelve starts in the copy, in SEARCH_TABLES order; the last entry is where
// the copy's bytes end.
inline constexpr std::array<int64_t, SEARCH_TABLE_COUNT + 1> SEARCH_TABLE_COPY_AT = [] {
  std::array<int64_t, SEARCH_TABLE_COUNT + 1> at{};
  const auto rows = tables_of_kind<TableKind::Search>();
  static_assert(rows.size() == SEARCH_TABLE_COUNT);
  for (int i = 0; i < SEARCH_TABLE_COUNT; ++i) at[i + 1] = at[i] + (rows[i].size + 63) / 64 * 64;
  return at;
}();
static_assert(SEARCH_TABLE_COPY_AT[SEARCH_TABLE_COUNT] <= SEARCH_TABLES_COPY_BYTES,
              "the copy of the search tables holds them all");

// Small tables: the copy of the search tables, symmetry classes, conjugation and the permutation
// move tables.
struct Tables {
  uint8_t searchTables[SEARCH_TABLES_COPY_BYTES];
  // Class (low 16 bits) and the symmetry s that takes a cube of this flip-slice value to its
  // class's representative, conj(cube, s) (bits 16-19); one word so that one read gets both.
  uint32_t flipSliceClassSym[FLIPSLICE_COUNT];
  uint32_t flipSliceRep[FLIPSLICE_CLASS_COUNT];
  uint16_t flipSliceStabiliser[FLIPSLICE_CLASS_COUNT];  // symmetries that fix the representative
  int16_t twistConj[TWIST_COUNT][SYM_COUNT];
  uint16_t cornerClass[CORNER_PERM_COUNT];
  uint8_t cornerToRep[CORNER_PERM_COUNT];
  uint16_t cornerRep[CORNER_CLASS_COUNT];
  uint16_t cornerStabiliser[CORNER_CLASS_COUNT];
  uint16_t cornerPermMove[CORNER_PERM_COUNT][MOVE_COUNT];
  uint16_t udEdgeMove[UD_EDGE_PERM_COUNT][MOVE_COUNT];  // phase-2 moves only; other columns hold 0
  uint16_t udEdgeConj[UD_EDGE_PERM_COUNT][SYM_COUNT];
  uint16_t udEdgeOfURtoDF[URtoDF_COUNT]
                         [2];  // the U/D-edge permutation of a URtoDF value, by its parity
  uint8_t slicePermParity[SLICE_PERM_COUNT];  // parity of the slice edges' order FRtoBR (< 24)
};
static_assert(sizeof(Tables) % HUGE_PAGE_BYTES == 0, "the copy fills the last huge page");
static_assert(sizeof(Tables) == SMALL_FILE.size, "the registry has its size");

// Set by the table lifecycle (tables.cpp) once all of them are in place.
extern const Tables* tables;           // null until ready
extern const uint8_t* phase1Distance;  // PHASE1_ENTRIES two-bit entries, null until ready

// The phase-2 distances up to PHASE2_NEAR: entry i is marked in line i / 448, bit i % 448 of
// its seven words; `rank` counts the marked entries of all earlier lines, so the entry's
// distance is the rank-th four-bit value of phase2NearDepth.
inline constexpr int PHASE2_NEAR = PHASE2_MAX_LENGTH;
inline constexpr int64_t NEAR_LINE_ENTRIES = 448;
inline constexpr int64_t NEAR_LINES = (PHASE2_ENTRIES + NEAR_LINE_ENTRIES - 1) / NEAR_LINE_ENTRIES;
struct NearLine {
  uint64_t rank;
  uint64_t bits[7];
};
extern const NearLine* phase2Near;      // NEAR_LINES lines, null until ready
extern const uint8_t* phase2NearDepth;  // two distances per byte, low nibble first
extern uint64_t phase2NearCount;        // how many distances it holds

// The builders, for the table lifecycle: each returns a new table in memory of its own (padded
// with zero bytes as its file is; the lifecycle checks it against the registry's digest). The
// distance builders report each breadth-first depth under their file's name
// (report_table_progress()).
// The small tables: the classes, conjugation and permutation move tables, and the copy of the
// twelve search tables, which must be in place.
Tables* buildSmallTables();
// The phase-2 marked lines and their distances (the second file's size depends on them), from
// the small tables.
void buildPhase2Near(const Tables* small, NearLine** near, uint8_t** depth);
// The phase-1 distances, from the small tables.
uint8_t* buildPhase1Distances(const Tables* small);

// How many distances the marked lines say follow, and the bytes of their file.
int64_t nearCount(const NearLine* lines);
inline int64_t nearDepthFileBytes(const NearLine* lines) {
  return huge_page_file_bytes((nearCount(lines) + 1) / 2);
}

// The symmetry cubes and conjugation, for tests: conj(x, s) = S_s * x * S_s^-1.
const CubieCube& symmetryCube(int s);
int inverseSymmetry(int s);
void conjugate(const CubieCube* x, int s, CubieCube* out);

inline int distanceMod3(const uint8_t* table, int64_t index) {
  return (table[index >> 2] >> ((index & 3) * 2)) & 3;
}

// Smallest number >= lowerBound that leaves remainder mod3 on division by 3.
inline int liftMod3(int lowerBound, int mod3) {
  return lowerBound + ((mod3 - lowerBound) % 3 + 3) % 3;
}

// The values read here index other tables: each index is kept in its table (see below() in
// coordcube.h), so that tables rewritten under a running process cannot make the search read
// outside them.
inline int64_t phase1Index(int twist, int flip, int slice) {
  const int fs = 2048 * slice + flip;
  const uint32_t cs = tables->flipSliceClassSym[fs];
  const int64_t i =
      int64_t{cs & 0xFFFF} * PHASE1_STRIDE + tables->twistConj[twist][(cs >> 16) % SYM_COUNT];
  return static_cast<int64_t>(std::min<uint64_t>(static_cast<uint64_t>(i), PHASE1_ENTRIES - 1));
}

inline int64_t phase2Index(int cornerPerm, int udEdge) {
  const int64_t i = int64_t{tables->cornerClass[cornerPerm]} * UD_EDGE_PERM_COUNT +
                    tables->udEdgeConj[udEdge][tables->cornerToRep[cornerPerm] % SYM_COUNT];
  return static_cast<int64_t>(std::min<uint64_t>(static_cast<uint64_t>(i), PHASE2_ENTRIES - 1));
}

// The number of marked entries of all lines before entry `offset` of this line. Out of line:
// it counts bits with the processor's own instruction where it has one (chosen when the
// program starts), which the x86-64 baseline the compiler targets does not assume.
uint64_t nearRank(const NearLine& line, int offset);

// The phase-2 distance of a corner permutation and U/D-edge order when it is at most
// PHASE2_NEAR, else PHASE2_NEAR + 1.
inline int phase2Distance(int cornerPerm, int udEdge) {
  const int64_t i = phase2Index(cornerPerm, udEdge);
  const NearLine& line = phase2Near[i / NEAR_LINE_ENTRIES];
  const int offset = static_cast<int>(i % NEAR_LINE_ENTRIES);
  if (!((line.bits[offset / 64] >> (offset % 64)) & 1)) return PHASE2_NEAR + 1;
  const uint64_t rank = std::min(nearRank(line, offset), phase2NearCount - 1);
  return (phase2NearDepth[rank / 2] >> ((rank & 1) * 4)) & 0x0F;
}

}  // namespace symmetry

#endif  // QUORVEL_SYMMETRY_TABLES_H
