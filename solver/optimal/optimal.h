// solver/optimal/: the shortest-answer search, and a request's shortest goal (shortest.h).
//
// The shortest answer in face turns, and the proof that none is shorter.
//
// An iterative-deepening search over whole-cube move sequences in canonical order (no face twice
// in a row, and of two opposite faces only the order U D, R L, F B), bounded below by the exact
// phase-1 distance of the cube along each of its three axes: the cube turned so that the R-L and
// the F-B axis take the U-D axis's place has a phase-1 distance of its own, every answer is at
// least as long as each of the three, and at least one longer when all three are equal and not
// zero (an answer's last move leaves the cube one turn from solved, which lies in the phase-2
// group of that turn's axis, so the cube reaches that axis's group one move before the end).
// With the large table (optimal_table_index.h) the distances are those to the solved twist, flip,
// slice edges in order and corner parity along each axis, and the one-more rule is kept for the
// same distances without the parity (the last turn may be a quarter turn, of odd parity).
//
// The sequences of each length are split by their first three moves into tasks that the threads
// take in order; of several shortest answers the first in move-number order (sequences compared
// move by move) is returned, whatever the number of threads.
#ifndef QUORVEL_OPTIMAL_H
#define QUORVEL_OPTIMAL_H

#include <quorvel/optimal.h>

#include <array>
#include <vector>

#include "cubiecube.h"

// The shortest answer of a solvable cube. known is an answer found before (for instance by the
// two-phase search): only shorter ones are searched for, and it is returned, proven, when there
// is none. An empty known answer of an unsolved cube means none is known. The speed tables must
// be ready (symmetry::ready()).
OptimalResult solve_optimal(const CubieCube& cube, const std::vector<int>& known,
                            const OptimalRequest& request);

// The exact phase-1 distance of the cube along each of its axes (U-D, then the two others), and
// the search's lower bound made of them. Both need the speed tables.
std::array<int, 3> axis_phase1_distances(const CubieCube& cube);
int optimal_lower_bound(const CubieCube& cube);
// The same distances read from the large table (optimal_table_index.h), with the slice edges'
// order:
// {-1, -1, -1} while it is not ready.
std::array<int, 3> axis_large_table_distances(const CubieCube& cube);

// The whole-cube turn by a third about the axis through the URF and DBL corners, as a cubie cube
// (URF stays URF): conj(cube) = turn * cube * turn^-1 is the cube seen from a viewpoint where
// its R-L and F-B axes take the places of its U-D and R-L axes.
const CubieCube& corner_axis_turn();

#endif  // QUORVEL_OPTIMAL_H
