// The coordinate tables and the coordinate cube.
//
// Moves are numbered m = 3 * face + power - 1 (faces U, R, F, D, L, B; power 1 quarter turn,
// 2 half turn, 3 inverse quarter turn). A move table holds, for every value x of one
// coordinate and every move m, the coordinate after the move at [x][m]. A pruning table holds,
// for a combination of coordinates, the least number of moves to bring it to 0 (4-bit entries,
// two per byte, entry i in byte i / 2: low nibble for even i, high nibble for odd i).
//
// This file holds the tables' layout (their sizes in table_layout.h), their builders
// (SEARCH_TABLES) and the code that reads them. initPruning() (<quorvel/tables.h>, the table
// lifecycle in tables.cpp) fills every table once per process, loading each from the cache
// directory or computing and saving it; PRUNING_INITED is set to 1 afterwards. The progress of
// their computation is followed through table_progress.h.
#ifndef QUORVEL_COORDCUBE_H
#define QUORVEL_COORDCUBE_H

#include <quorvel/tables.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

#include "cubiecube.h"
#include "table_layout.h"
#include "table_progress.h"

// Set to 1 by initPruning() once the twelve search tables are in place.
extern std::atomic<int> PRUNING_INITED;

// The tables live where initPruning() puts them: in the cache file, mapped read-only, or in
// memory of their own when they had to be computed. Each is read as table[row][column].
extern int16_t (*twistMove)[MOVE_COUNT];      // TWIST_COUNT rows
extern int16_t (*flipMove)[MOVE_COUNT];       // FLIP_COUNT rows
extern int16_t (*FRtoBR_Move)[MOVE_COUNT];    // FRtoBR_COUNT rows
extern int16_t (*URFtoDLF_Move)[MOVE_COUNT];  // URFtoDLF_COUNT rows
// Rows are the phase-2 values of URtoDF; entries for moves outside phase 2 hold the low 16
// bits of the coordinate and are never read.
extern int16_t (*URtoDF_Move)[MOVE_COUNT];  // URtoDF_COUNT rows
extern int16_t (*URtoUL_Move)[MOVE_COUNT];  // URtoUL_COUNT rows
extern int16_t (*UBtoDF_Move)[MOVE_COUNT];  // UBtoDF_COUNT rows
// Corner permutation parity after each move: quarter turns change it, half turns keep it.
extern const int16_t parityMove[PARITY_COUNT][MOVE_COUNT];
// URtoDF of the merged placements of URtoUL = a and UBtoDF = b, or -1 when they collide.
extern int16_t (*MergeURtoULandUBtoDF)[MERGE_COUNT];  // MERGE_COUNT rows

extern uint8_t* Slice_URFtoDLF_Parity_Prun;  // SLICE_URFtoDLF_PARITY_PRUN_COUNT / 2 bytes
extern uint8_t* Slice_URtoDF_Parity_Prun;    // SLICE_URtoDF_PARITY_PRUN_COUNT / 2 bytes
extern uint8_t* Slice_Twist_Prun;            // SLICE_TWIST_PRUN_COUNT / 2 + 1 bytes
extern uint8_t* Slice_Flip_Prun;             // SLICE_FLIP_PRUN_COUNT / 2 bytes

// One of the twelve tables: its file name, the pointer that holds it, size in bytes, the
// table_digest() of its correct contents (name, size and digest are its row in the table
// registry), and how it is computed into the memory its pointer holds (the pruning tables from
// the move tables, which must be in place).
struct SearchTable {
  const char* name;
  void** storage;
  int32_t size;
  uint64_t digest;
  bool needsMoveTables;
  void (*build)();
};
inline constexpr int SEARCH_TABLE_COUNT = 12;
// In the registry's order, which is the order they are loaded or built in.
extern const std::array<SearchTable, SEARCH_TABLE_COUNT> SEARCH_TABLES;

// The digest of the correct contents of the table (of the twelve or of the search's extra
// tables) with this name, 0 for any other name.
uint64_t expected_table_digest(const char* name);

// A value read from a table that indexes another table, kept below count. The values of a correct
// table always are, so this changes nothing for it; but a cache file rewritten under a running
// process must not make the search read outside its tables (a crash): its wrong answers reach
// the answer check instead. One comparison, in a search that waits on memory.
inline int below(int value, int count) {
  return static_cast<int>(std::min(static_cast<unsigned>(value), static_cast<unsigned>(count - 1)));
}

inline int getPruning(const uint8_t* table, int32_t index) {
  const uint8_t byte = table[index / 2];
  return (index & 1) ? byte >> 4 : byte & 0x0F;
}

// Index of a phase-2 pruning entry: x is URFtoDLF or URtoDF, FRtoBR below 24 in phase 2.
inline int32_t phase2PruningIndex(int x, int FRtoBR, int parity) {
  return (SLICE_PERM_COUNT * x + below(FRtoBR, SLICE_PERM_COUNT)) * 2 + parity;
}

// The slice coordinate (where the four slice edges are, FRtoBR / 24) after move m: row
// 24 * slice of FRtoBR_Move holds the slice edges at those places in home order.
inline int sliceMove(int slice, int m) {
  return below(FRtoBR_Move[SLICE_PERM_COUNT * slice][m], FRtoBR_COUNT) / SLICE_PERM_COUNT;
}

// ANDs value into the entry; on an entry that holds 15 this stores value.
void setPruning(uint8_t* table, int32_t index, uint8_t value);

// The cube as the search sees it.
struct CoordCube {
  int16_t twist;
  int16_t flip;
  int16_t parity;
  int16_t FRtoBR;
  int16_t URFtoDLF;
  int16_t URtoUL;
  int16_t UBtoDF;
  int32_t URtoDF;
};

// A new coordinate cube of the cubie cube; released by the caller with free().
CoordCube* get_coordcube(const CubieCube* cubie);
// Applies move m through the tables (building them first if needed).
void move(CoordCube* coord, int32_t m, const char* table_dir);

#endif  // QUORVEL_COORDCUBE_H
