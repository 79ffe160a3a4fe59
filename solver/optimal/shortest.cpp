#include "shortest.h"

#include <quorvel/limits.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "optimal.h"
#include "scramble.h"
#include "tables.h"

namespace {

// A move list in solution()'s text: each move followed by a blank.
std::string answerText(const std::vector<int>& moves) {
  std::string text = moves_to_string(moves);
  if (!moves.empty()) text += ' ';
  return text;
}

}  // namespace

SolveResult solve_shortest(const SolveRequest& request) {
  const auto start = std::chrono::steady_clock::now();
  if (request.max_length < 0 || request.max_length > kLongestAnswer) {
    SolveResult refused;
    refused.status = SolveStatus::BadArgument;
    return refused;
  }
  // The two-phase answer is found at once: the request's time limit is for the search after it.
  // It is searched with the usual move limit at least, where one is always found: its length
  // only bounds the search, and a move limit below it is the search's to honour, not the
  // two-phase search's (which may never find an answer of exactly the shortest length).
  SolveRequest first = request;
  first.goal = SolveGoal::FirstAnswer;
  first.max_length = std::max(request.max_length, kDefaultMaxLength);
  first.time_limit = kUpperBoundSeconds;
  first.mark_phases = false;
  first.progress = nullptr;
  SolveResult result = solve(first);
  // Without a two-phase answer in its time, the search goes on without an upper bound; every
  // other refusal (the cube, a cancel, damaged tables) is final.
  if (!result.answer && result.status != SolveStatus::MoveLimit &&
      result.status != SolveStatus::TimeLimit)
    return result;

  std::vector<int> known;
  if (result.answer) parse_moves(*result.answer, known);
  // Too long for the request: a shorter one is searched for without it.
  if (static_cast<int>(known.size()) > request.max_length) known.clear();
  const auto unproven = [&](ProofStop why, int below) {
    result.answer = answerText(known);
    if (request.all_answers > 0) result.all = {*result.answer};
    result.status = SolveStatus::NotProven;
    result.stopped = why;
    result.proven_below = below;
    return result;
  };
  // No answer within the request's move limit, and why: the proof that none exists (MoveLimit),
  // or where the search stopped.
  const auto none = [&](SolveStatus status, ProofStop why, int below) {
    result.answer.reset();
    result.all.clear();
    result.status = status;
    result.stopped = why;
    result.proven_below = below;
    return result;
  };
  const tables::ShortestTables in_place =
      tables::shortest_tables(request.table_dir, request.cancel);
  if (!in_place.speed) {
    if (!known.empty()) return unproven(ProofStop::NoSpeedTables, 0);
    // Nothing to prove with: the two-phase search within the request's own limits.
    first.max_length = request.max_length;
    if (request.time_limit >= 0) first.time_limit = request.time_limit;
    SolveResult within = solve(first);
    if (!within.answer) return within;
    parse_moves(*within.answer, known);
    result = std::move(within);
    return unproven(ProofStop::NoSpeedTables, 0);
  }
  result.large_table = in_place.large;

  OptimalRequest optimal;
  optimal.time_limit = request.time_limit;
  optimal.threads = request.threads;
  optimal.cancel = request.cancel;
  optimal.all_answers = request.all_answers;
  optimal.max_length = request.max_length;
  if (request.progress) {
    // Elapsed from the start of the call, as for the first answer.
    const double before =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    optimal.progress = [&request, before](const OptimalProgress& p) {
      request.progress({p.length, p.nodes, before + p.seconds});
    };
  }
  OptimalResult r = solve_optimal(cubiecube_of(request.facelets), known, optimal);
  // A proof counts only on a table known sound when it ended: a damaged large table is dropped
  // (confirm() says so) and the search made again without it.
  if (in_place.large && !optimal_table::confirm()) {
    result.large_table = false;
    result.large_table_damaged = true;
    r = solve_optimal(cubiecube_of(request.facelets), known, optimal);
  }
  const ProofStop stop = r.end == OptimalEnd::Cancelled ? ProofStop::Cancelled
                         : r.end == OptimalEnd::NoBound ? ProofStop::NoBound
                                                        : ProofStop::TimeLimit;
  // An empty answer with something proven below it: the cube is not the solved one, and no
  // answer was found within the move limit.
  const bool found = !r.moves.empty() || (r.end == OptimalEnd::Proven && r.proven_below == 0);
  if (!found) {
    if (r.end == OptimalEnd::Proven)
      return none(SolveStatus::MoveLimit, ProofStop::None, r.proven_below);
    return none(stop == ProofStop::Cancelled ? SolveStatus::Cancelled
                : stop == ProofStop::NoBound ? SolveStatus::TablesDamaged
                                             : SolveStatus::TimeLimit,
                stop, r.proven_below);
  }
  known = r.moves;
  if (r.end != OptimalEnd::Proven) return unproven(stop, r.proven_below);
  result.answer = answerText(r.moves);
  if (request.all_answers > 0) {
    result.all.clear();
    for (const std::vector<int>& a : r.all.empty() ? std::vector<std::vector<int>>{r.moves} : r.all)
      result.all.push_back(answerText(a));
  }
  result.status = r.moves.empty() ? SolveStatus::AlreadySolved : SolveStatus::Solved;
  result.stopped = ProofStop::None;
  result.proven_below = r.proven_below;
  return result;
}
