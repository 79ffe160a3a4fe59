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
// its table followed by zero bytes up to a whole number of 2 MB huge pages. The search reads it
// through optimal_table_index.h; what a program calls (optimal_table::load(), build(), ready(),
// its size) is in the public header <quorvel/tables.h>.
#ifndef QUORVEL_OPTIMAL_TABLE_H
#define QUORVEL_OPTIMAL_TABLE_H

#include <quorvel/tables.h>

#endif  // QUORVEL_OPTIMAL_TABLE_H
