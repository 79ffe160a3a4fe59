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
// to a whole number of 2 MB huge pages. The search reads it through optimal_table_index.h (its
// layout and builder); what a program calls (optimal_table::load(), build(), ready(), its size)
// is in the public header <quorvel/tables.h>. Its load and build are the table lifecycle's
// (tables.cpp).
#ifndef QUORVEL_OPTIMAL_TABLE_H
#define QUORVEL_OPTIMAL_TABLE_H

#include <quorvel/tables.h>

#endif  // QUORVEL_OPTIMAL_TABLE_H
