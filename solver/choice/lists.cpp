#include "lists.h"

#include <algorithm>

#include "scramble.h"

namespace choice {

namespace {

using Clock = std::chrono::steady_clock;

struct Walk {
  const Goal& goal;
  const ListRequest& request;
  Clock::time_point start;
  ListResult& result;
  std::vector<int> path;
  bool stopped = false;

  int cost(int m) const {
    return request.metric == Metric::QuarterTurns && move_power(m) == 2 ? 2 : 1;
  }

  void stopIfDue() {
    if ((++result.nodes & 1023) != 0) return;
    if (request.cancel != nullptr && request.cancel->load()) stopped = true;
    if (request.time_limit >= 0 &&
        std::chrono::duration<double>(Clock::now() - start).count() >= request.time_limit) {
      stopped = true;
    }
  }

  // Every sequence of exactly `remaining` more (in the metric) from cube.
  void search(const CubieCube& cube, int lastFace, int remaining) {
    if (remaining == 0) {
      if (goal.reached(cube)) {
        ++result.found;
        if (static_cast<int>(result.answers.size()) < request.count) result.answers.push_back(path);
      }
      return;
    }
    stopIfDue();
    if (stopped) return;
    for (int m = 0; m < 18; ++m) {
      const int face = move_face(m);
      // canonical order: no face twice, and D U, L R, B F only the other way round
      if ((request.moves >> m & 1u) == 0 || face == lastFace || face == lastFace - 3) continue;
      const int left = remaining - cost(m);
      if (left < 0) continue;
      CubieCube next = cube;
      apply_move(next, m);
      const int bound = goal.lower_bound(next);
      if (bound < 0 || bound > left) continue;
      path.push_back(m);
      search(next, face, left);
      path.pop_back();
      if (stopped) return;
    }
  }
};

}  // namespace

ListResult list_answers(const CubieCube& cube, const Goal& goal, const ListRequest& request) {
  ListResult result;
  Walk walk{goal, request, Clock::now(), result, {}, false};
  const int first = goal.lower_bound(cube);
  if (first < 0) return result;
  // In quarter turns an answer's length has the parity of the cube's corner permutation (a
  // quarter turn is an odd one, a half turn an even one): the other lengths are passed over.
  const int parity = cornerParity(&cube);
  for (int length = first; length <= request.max_length; ++length) {
    if (result.shortest < 0) result.proven_below = length;
    if (request.metric != Metric::QuarterTurns || (length - parity) % 2 == 0)
      walk.search(cube, -1, length);
    if (walk.stopped) {
      result.end = request.cancel != nullptr && request.cancel->load() ? ChoiceEnd::Cancelled
                                                                       : ChoiceEnd::TimeLimit;
      return result;
    }
    if (result.shortest < 0 && result.found > 0) result.shortest = length;
    if (result.shortest >= 0 && length >= result.shortest + request.extra) break;
  }
  result.end = ChoiceEnd::Proven;
  if (result.shortest >= 0) result.proven_below = result.shortest;
  return result;
}

}  // namespace choice
