// Lists of answers over any goal: every sequence of allowed moves, in canonical order, that
// takes a cube to its goal within a length, found by iterative deepening on the goal's lower
// bound. The whole cube's own search (optimal.h) is faster for the whole cube with all its
// moves; this one serves a goal that brings its own bound: a small group's exact table
// (group_table.h), or a goal on part of the cube.
#ifndef QUORVEL_CHOICE_LISTS_H
#define QUORVEL_CHOICE_LISTS_H

#include <quorvel/choice.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

#include "cubiecube.h"

namespace choice {

// What a list search asks of its goal. lower_bound must never exceed the true number of face
// turns to the goal (it stays a bound in quarter turns, where no answer is shorter).
struct Goal {
  std::function<bool(const CubieCube&)> reached;
  std::function<int(const CubieCube&)> lower_bound;
};

struct ListRequest {
  uint32_t moves = kAllMoves;
  Metric metric = Metric::FaceTurns;
  int extra = 0;        // lengths from the shortest to the shortest + extra
  int count = 1;        // answers kept
  int max_length = 30;  // in the metric: none is searched beyond
  double time_limit = -1;
  const std::atomic<bool>* cancel = nullptr;
};

struct ListResult {
  ChoiceEnd end = ChoiceEnd::Proven;  // or TimeLimit, Cancelled; Proven with no answer: none
                                      // within max_length
  std::vector<std::vector<int>> answers;
  uint64_t found = 0;
  int shortest = -1;
  int proven_below = 0;
  uint64_t nodes = 0;
};

ListResult list_answers(const CubieCube& cube, const Goal& goal, const ListRequest& request);

}  // namespace choice

#endif  // QUORVEL_CHOICE_LISTS_H
