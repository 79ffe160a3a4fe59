/*
 * Finds a move sequence and then tries to prove that none is shorter. A quick two-phase solve
 * supplies a first answer, which goes to the optimal search as its starting point. If the tables
 * are missing or that search ends early, the best sequence so far is still returned, marked as not
 * proven.
 */
#include "shortest.h"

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
  // The two-phase answer is found at once: the request's time limit is for the search after it.
  SolveRequest first = request;
  first.goal = SolveGoal::FirstAnswer;
  first.time_limit = kUpperBoundSeconds;
  // A phase mark would otherwise end up in the text that parse_moves reads below.
  first.mark_phases = false;
  first.progress = nullptr;
  SolveResult result = solve(first);
  if (!result.answer) return result;

  std::vector<int> known;
  parse_moves(*result.answer, known);
  // Captures by reference, so it reports whatever known holds when it is called, not the first
  // answer.
  const auto unproven = [&](ProofStop why, int below) {
    result.answer = answerText(known);
    if (request.all_answers > 0) result.all = {*result.answer};
    result.status = SolveStatus::NotProven;
    result.stopped = why;
    result.proven_below = below;
    return result;
  };
  const tables::ShortestTables in_place =
      tables::shortest_tables(request.table_dir, request.cancel);
  // No search has run yet, so no length is ruled out and the proven bound is 0.
  if (!in_place.speed) return unproven(ProofStop::NoSpeedTables, 0);
  result.large_table = in_place.large;

  OptimalRequest optimal;
  optimal.time_limit = request.time_limit;
  optimal.threads = request.threads;
  optimal.cancel = request.cancel;
  optimal.all_answers = request.all_answers;
  if (request.progress) {
    // Elapsed from the start of the call, as for the first answer.
    const double before =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // With before at 0.5, a report at 2 search seconds reaches the caller as 2.5.
    optimal.progress = [&request, before](const OptimalProgress& p) {
      request.progress({p.length, p.nodes, before + p.seconds});
    };
  }
  const OptimalResult r = solve_optimal(cubiecube_of(request.facelets), known, optimal);
  // Must precede the check below, since unproven builds its answer from known.
  known = r.moves;
  if (r.end != OptimalEnd::Proven)
    return unproven(r.end == OptimalEnd::Cancelled ? ProofStop::Cancelled : ProofStop::TimeLimit,
                    r.proven_below);
  result.answer = answerText(r.moves);
  if (request.all_answers > 0) {
    result.all.clear();
    // An empty r.all falls back to the single proven answer, so a requested list is never empty.
    for (const std::vector<int>& a : r.all.empty() ? std::vector<std::vector<int>>{r.moves} : r.all)
      result.all.push_back(answerText(a));
  }
  result.status = r.moves.empty() ? SolveStatus::AlreadySolved : SolveStatus::Solved;
  result.stopped = ProofStop::None;
  result.proven_below = r.proven_below;
  return result;
}
