// The sizes of the twelve search tables: the moves they are indexed by, their entries and the
// bytes of a row, which their layout (coordcube.h) and the registry of their files
// (table_registry.h) share.
#ifndef QUORVEL_TABLE_LAYOUT_H
#define QUORVEL_TABLE_LAYOUT_H

#include <array>

#include "cubiecube.h"

inline constexpr int MOVE_COUNT = 18;
// The moves of phase 2: every turn of U and D, the half turns of R, F, L and B.
inline constexpr int PHASE2_MOVE_COUNT = 10;
inline constexpr std::array<int, PHASE2_MOVE_COUNT> PHASE2_MOVES = {0, 1,  2,  4,  7,
                                                                    9, 10, 11, 13, 16};
// Phase 2 never searches more moves than this.
inline constexpr int PHASE2_MAX_LENGTH = 10;

inline constexpr int SLICE_URFtoDLF_PARITY_PRUN_COUNT =
    URFtoDLF_COUNT * SLICE_PERM_COUNT * PARITY_COUNT;  // 967680 entries
inline constexpr int SLICE_URtoDF_PARITY_PRUN_COUNT =
    URtoDF_COUNT * SLICE_PERM_COUNT * PARITY_COUNT;                       // 967680 entries
inline constexpr int SLICE_TWIST_PRUN_COUNT = TWIST_COUNT * SLICE_COUNT;  // 1082565 entries
inline constexpr int SLICE_FLIP_PRUN_COUNT = FLIP_COUNT * SLICE_COUNT;    // 1013760 entries

inline constexpr int MOVE_BYTES = MOVE_COUNT * 2;  // one row of a move table
inline constexpr int MERGE_BYTES = MERGE_COUNT * MERGE_COUNT * 2;

#endif  // QUORVEL_TABLE_LAYOUT_H
