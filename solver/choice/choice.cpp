// solve_choice(): the layers in order. The move set's group decides first whether the cube can
// be solved at all (group.h). A small group answers from its exact table (group_table.h)
// through the list search (lists.h); every other request goes to the whole cube's
// shortest-answer search (optimal.h), which takes the allowed moves, the metric and the extra
// lengths itself, bounded by the whole-cube tables (a restricted answer is never shorter than
// the whole cube's shortest, and a quarter-turn answer never shorter in face turns).
#include <quorvel/choice.h>
#include <quorvel/search.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "group.h"
#include "group_table.h"
#include "lists.h"
#include "optimal.h"
#include "scramble.h"
#include "tables.h"

namespace choice {

namespace {

using Clock = std::chrono::steady_clock;

// The tables of the small groups asked for in this process (null: too large for one).
const GroupTable* groupTable(uint32_t moves, const char* table_dir) {
  static std::mutex lock;
  static std::map<uint32_t, std::unique_ptr<GroupTable>> made;
  static std::map<uint32_t, bool> tried;
  std::lock_guard<std::mutex> hold(lock);
  if (!tried[moves]) {
    tried[moves] = true;
    made[moves] = GroupTable::make(moves, table_dir);
  }
  return made[moves].get();
}

int lengthIn(Metric metric, const std::vector<int>& moves) {
  const AnswerLengths l = answer_lengths(moves);
  return metric == Metric::QuarterTurns ? l.quarter_turns : l.face_turns;
}

ChoiceEnd endOf(OptimalEnd end) {
  switch (end) {
    case OptimalEnd::Proven: return ChoiceEnd::Proven;
    case OptimalEnd::TimeLimit: return ChoiceEnd::TimeLimit;
    case OptimalEnd::Cancelled: return ChoiceEnd::Cancelled;
    case OptimalEnd::NoBound: return ChoiceEnd::NoBound;
  }
  return ChoiceEnd::TimeLimit;
}

// The answers from a small group's table.
ChoiceResult fromGroupTable(const CubieCube& cube, const GroupTable& table,
                            const ChoiceRequest& request) {
  ChoiceResult result;
  result.group_table = true;
  if (request.metric == Metric::FaceTurns && !request.list) {
    // The exact table walks straight down: no search at all.
    result.answers = {table.shortest(cube)};
    result.shortest = static_cast<int>(result.answers[0].size());
    result.proven_below = result.shortest;
    return result;
  }
  const CubieCube solved = solved_cubiecube();
  Goal goal;
  goal.reached = [&solved](const CubieCube& c) { return std::memcmp(&c, &solved, sizeof c) == 0; };
  goal.lower_bound = [&table](const CubieCube& c) { return table.distance(c); };
  ListRequest list;
  list.moves = request.moves;
  list.metric = request.metric;
  list.extra = request.list ? request.extra : 0;
  list.count = request.list ? std::max(1, request.count) : 1;
  list.max_length = 60;
  list.time_limit = request.time_limit;
  list.cancel = request.cancel;
  ListResult r = list_answers(cube, goal, list);
  result.end = r.end;
  result.answers = std::move(r.answers);
  result.found = r.found;
  result.shortest = r.shortest;
  result.proven_below = r.proven_below;
  return result;
}

}  // namespace

ChoiceResult solve_choice(const ChoiceRequest& request) {
  const Clock::time_point start = Clock::now();
  ChoiceResult result;
  const auto done = [&](ChoiceResult r) {
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return r;
  };
  const uint32_t moves = request.moves & kAllMoves;
  const CubieCube cube = cubiecube_of(request.facelets);
  const CubieCube solved = solved_cubiecube();
  if (moves != kAllMoves) {
    Membership m = check_membership(request.facelets, moves);
    if (!m.member) {
      result.end = ChoiceEnd::NotInGroup;
      result.reason = std::move(m.reason);
      return done(result);
    }
    if (request.group_table) {
      if (const GroupTable* table = groupTable(moves, request.table_dir))
        return done(fromGroupTable(cube, *table, request));
    }
  }

  tables::prepare_search(request.table_dir);
  if (!tables::shortest_tables(request.table_dir, request.cancel).speed) {
    result.end = ChoiceEnd::NoTables;
    return done(result);
  }
  std::vector<int> known;
  if (moves == kAllMoves) {
    // The two-phase answer bounds the search from above (with every move only).
    SolveRequest first;
    first.facelets = request.facelets;
    first.table_dir = request.table_dir;
    first.time_limit = kUpperBoundSeconds;
    first.cancel = request.cancel;
    const SolveResult r = solve(first);
    if (r.answer) parse_moves(*r.answer, known);
  }
  OptimalRequest optimal;
  optimal.time_limit =
      request.time_limit < 0
          ? -1
          : std::max(0.0, request.time_limit -
                              std::chrono::duration<double>(Clock::now() - start).count());
  optimal.threads = request.threads;
  if (request.progress) {
    const double before = std::chrono::duration<double>(Clock::now() - start).count();
    optimal.progress = [&request, before](const OptimalProgress& p) {
      request.progress(p.length, p.nodes, before + p.seconds);
    };
  }
  optimal.cancel = request.cancel;
  optimal.allowed_moves = moves;
  optimal.quarter_turns = request.metric == Metric::QuarterTurns;
  const bool listing = request.list;
  if (listing) {
    optimal.all_answers = std::max(1, request.count);
    optimal.extra_length = request.extra;
  }
  const OptimalResult r = solve_optimal(cube, known, optimal);
  result.end = endOf(r.end);
  result.proven_below = r.proven_below;
  if (listing) {
    result.answers = r.all;
    result.found = r.found;
    if (!r.all.empty()) result.shortest = lengthIn(request.metric, r.all.front());
  } else {
    if (!r.moves.empty() || r.end == OptimalEnd::Proven) result.answers = {r.moves};
    if (r.end == OptimalEnd::Proven) result.shortest = lengthIn(request.metric, r.moves);
  }
  // Proven with no answer that solves the cube: every length the search holds (30) was
  // searched in vain, which only a restricted set can make happen.
  CubieCube check = cube;
  if (!result.answers.empty()) apply_moves(check, result.answers.front());
  if (result.end == ChoiceEnd::Proven &&
      (result.answers.empty() || std::memcmp(&check, &solved, sizeof check) != 0)) {
    result.end = ChoiceEnd::TimeLimit;
    result.answers.clear();
    result.shortest = -1;
  }
  if (result.end != ChoiceEnd::Proven && !listing && !known.empty() && result.answers.empty())
    result.answers = {known};
  return done(result);
}

std::vector<std::vector<int>> quick_answers(std::string_view facelets, int count, double seconds,
                                            const char* table_dir) {
  // Each two-phase search is asked for an answer shorter than the last: the answers improve
  // until the time runs out or none shorter is found within the time left.
  const Clock::time_point start = Clock::now();
  std::vector<std::vector<int>> found;
  int below = 25;
  for (;;) {
    const double left = seconds - std::chrono::duration<double>(Clock::now() - start).count();
    // The first answer is always had (in the two-phase search's usual time).
    if ((!found.empty() && left <= 0) || below <= 0) break;
    SolveRequest r;
    r.facelets = facelets;
    r.table_dir = table_dir;
    r.max_length = below - 1;
    r.time_limit = found.empty() ? kUpperBoundSeconds : std::max(1, static_cast<int>(left));
    const SolveResult answer = solve(r);
    if (!answer.answer) break;
    std::vector<int> moves;
    parse_moves(*answer.answer, moves);
    below = static_cast<int>(moves.size());
    found.push_back(std::move(moves));
    if (below == 0) break;
  }
  // The best first, at most count of them.
  std::reverse(found.begin(), found.end());
  if (static_cast<int>(found.size()) > count) found.resize(static_cast<std::size_t>(count));
  return found;
}

}  // namespace choice
