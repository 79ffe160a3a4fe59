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
// The tables are loaded from the cache directory or built in the background after the
// specified tables; until they are ready the search runs on the specified tables alone.
#ifndef QUORVEL_SYMMETRY_TABLES_H
#define QUORVEL_SYMMETRY_TABLES_H

#include <algorithm>
#include <atomic>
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

// The twelve search tables' copy in Tables: the search reads them from there, on the huge pages
// of this table's file (each of their own files is smaller than one huge page, and on small
// pages a fresh process pays for every page it touches first). Each table starts on a 64-byte
// boundary, in SEARCH_TABLES order, and the copy is sized so that the whole file is a whole
// number of huge pages.
inline constexpr int64_t SEARCH_TABLES_COPY_BYTES = 5762484;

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
static_assert(sizeof(Tables) == table_info("SymmetryTables").size, "the registry has its size");
// The copy holds the twelve tables, each from a 64-byte boundary.
static_assert(
    [] {
      int64_t at = 0;
      for (const TableInfo& t : tables_of_kind<TableKind::Search>()) at += (t.size + 63) / 64 * 64;
      return at <= SEARCH_TABLES_COPY_BYTES;
    }(),
    "the copy of the search tables holds them all");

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

// True once all three are in place; the search checks it once per solve.
bool ready();

// True while the extra tables are being loaded or built (not before, not once ready).
bool building();

// Called by initPruning after the specified tables: loads the extra tables from the cache, or
// starts building them in the background (when enabled). Never blocks on a build. True when
// the search tables' pointers now lead to their copy in the loaded tables (before any search
// reads them: initPruning has not finished yet).
bool start(const char* table_dir);

// Waits until the extra tables are ready (building them now if they were not started, for
// instance because background building is off), or known to be unavailable: a table that was
// built wrong is neither used nor saved, and ready() stays false. Used by quorvel-solve
// --build-tables and the benchmarks.
void wait_until_ready(const char* table_dir);

// The same for a caller that may be cancelled: a build it needs runs in the background while
// it waits, and it returns false as soon as *cancel is true (true once the wait is over).
// A null cancel waits as above.
bool wait_until_ready(const char* table_dir, const std::atomic<bool>* cancel);

// Background building is on by default. With it off, the extra tables are used only when the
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
