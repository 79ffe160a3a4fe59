// The shortest answer for a partial cube: iterative deepening over face turns in move-number
// order (U, U2, U', R, ..., the same face never twice in a row, opposite faces U before D), on
// the slots of the tracked pieces, bounded by the largest distance that the group tables
// (pattern_db.h) give for the pieces' slots. Each table's distance is a lower bound (its pieces
// must be in place, whatever the others do), so the first answer found at a length is the
// first shortest one in move-number order.
//
// Layers: partial_cube.h reads the painting into tracked pieces and checks it; pattern_db.h
// builds and keeps the tables; this module picks the tables for a painting and searches;
// <quorvel/partial.h> is its public face.
#ifndef QUORVEL_PARTIAL_PARTIAL_SEARCH_H
#define QUORVEL_PARTIAL_PARTIAL_SEARCH_H

#include <quorvel/partial.h>

#include <cstdint>
#include <vector>

#include "partial/partial_cube.h"
#include "partial/pattern_db.h"

namespace partial {

// The groups of pieces (numbers into cube.pieces) whose tables bound the search: every piece in
// at least one group.
std::vector<std::vector<int>> choose_groups(const PartialCube& cube);

struct SearchOptions {
  // Bound with the whole-cube tables along each axis whose twist, flip and slice edges the
  // painting fixes (as in a last-layer case with its first two layers painted). Off only to
  // compare: the answers are the same either way.
  bool whole_cube_bound = true;
  // With several threads, a length is searched on them when the length before took at least
  // this many nodes (the first length on them only when this is 0).
  uint64_t parallel_after_nodes = 200000;
};

// The search on a painting that check_fit() accepts and that has a grey sticker.
PartialResult search_partial(const PartialCube& cube, const PartialRequest& request,
                             const SearchOptions& options = {});

}  // namespace partial

#endif  // QUORVEL_PARTIAL_PARTIAL_SEARCH_H
