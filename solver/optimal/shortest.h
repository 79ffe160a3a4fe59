// The shortest-answer goal of a solve request: the two-phase answer first, as the upper bound,
// then the search for a shorter one (optimal.h).
#ifndef QUORVEL_SHORTEST_H
#define QUORVEL_SHORTEST_H

#include <quorvel/search.h>

// solve() for SolveGoal::Shortest.
SolveResult solve_shortest(const SolveRequest& request);

#endif  // QUORVEL_SHORTEST_H
