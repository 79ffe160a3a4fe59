#include "shorter_search.h"

#include <quorvel/cube.h>
#include <quorvel/moves.h>
#include <quorvel/optimal.h>
#include <quorvel/search.h>
#include <quorvel/tables.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "playback.h"
#include "worker_priority.h"

namespace {

// A search for a shorter answer can take seconds: its two-phase steps use two threads (as many
// as they can use), and the proof after them one per processor (the answer is the same on any
// number). On Linux their helper threads inherit the lower priority set for the job, so the
// window stays quick while they run.
constexpr int kSearchThreads = 2;
constexpr int kProofThreads = 0;  // one per processor
// The two-phase steps together get this long (the window's time for a solve): they give
// shorter answers fast, and the proof that follows finds any answer they missed.
constexpr int kTwoPhaseSeconds = 30;

std::optional<std::vector<int>> moves_of_answer(const std::string& answer) {
  const auto steps = parse_answer(answer);
  if (!steps) return std::nullopt;
  std::vector<int> moves;
  for (const playback::Step& s : *steps) moves.push_back(s.move);
  return moves;
}

}  // namespace

void search_shorter(const std::string& facelets, const std::string& shown_answer,
                    const std::string& table_dir, const std::atomic<bool>& cancel,
                    const std::function<void(const ShorterProgress&)>& report) {
  // The search yields to the window's frame loop when both want the processor, so the window
  // keeps its frame rate on a busy machine.
  lower_this_thread_priority();
  const auto began = std::chrono::steady_clock::now();
  std::vector<int> best = moves_of_answer(shown_answer).value_or(std::vector<int>{});
  ShorterProgress p;
  p.started = true;
  p.shortest = static_cast<int>(best.size());
  p.trying = p.shortest - 1;
  const auto send = [&] {
    p.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    report(p);
  };
  const auto finish = [&](ShorterEnd end) {
    p.end = end;
    send();
  };
  send();

  // With the large table at hand the proof takes seconds: it goes first, as the two-phase steps
  // would only keep it waiting (it finds any shorter answer they would).
  const bool large_table_at_hand =
      symmetry::ready() && (optimal_table::ready() || optimal_table::load(table_dir.c_str()));
  // Two-phase answers of ever fewer moves, until a step finds none or the time is over.
  for (int length = large_table_at_hand ? -1 : p.shortest - 1; length >= 0;) {
    const int elapsed = static_cast<int>(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    if (elapsed >= kTwoPhaseSeconds) break;
    p.trying = length;
    send();
    SolveStatus status = SolveStatus::Solved;
    char* answer = solve_cube(facelets, length, kTwoPhaseSeconds - elapsed, 1, table_dir.c_str(),
                              &status, SearchKind::Auto, nullptr, &cancel, kSearchThreads);
    if (answer == nullptr) {
      if (status == SolveStatus::Cancelled) return finish(ShorterEnd::Cancelled);
      if (status == SolveStatus::TablesDamaged) return finish(ShorterEnd::TablesDamaged);
      if (status != SolveStatus::MoveLimit && status != SolveStatus::TimeLimit)
        return finish(ShorterEnd::Refused);
      break;
    }
    p.answer = answer;
    std::free(answer);
    ++p.answers_found;
    if (status == SolveStatus::AlreadySolved) {
      p.shortest = 0;
      return finish(ShorterEnd::Solved);
    }
    best = moves_of_answer(p.answer).value_or(std::vector<int>{});
    p.shortest = static_cast<int>(best.size());
    length = p.shortest - 1;
  }
  if (best.empty()) return finish(ShorterEnd::Refused);  // an answer that could not be read

  // The proof needs the speed tables (built once, on a first run, while this waits).
  p.stage = ShorterStage::Waiting;
  send();
  if (!symmetry::wait_until_ready(table_dir.c_str(), &cancel)) {
    return finish(ShorterEnd::Cancelled);
  }
  if (!symmetry::ready()) return finish(ShorterEnd::NoTables);
  p.without_large_table = !optimal_table::ready() && !optimal_table::load(table_dir.c_str());
  p.stage = ShorterStage::Proving;
  // The lower bound is proven before any search: no answer is shorter.
  p.trying = std::max(0, optimal_lower_bound(facelets));
  p.proven_below = p.trying;
  send();

  OptimalRequest request;
  request.threads = kProofThreads;
  request.cancel = &cancel;
  request.progress = [&](const OptimalProgress& op) {
    if (op.length == p.trying) return;
    // Sequences of op.length moves are searched: none shorter solves the cube.
    p.trying = op.length;
    p.proven_below = op.length;
    send();
  };
  OptimalResult r = solve_optimal(facelets, best, request);
  // What was proven counts only on a large table known sound when the proof ended: a damaged one
  // is dropped (confirm() says so on standard error) and the proof made again without it; the
  // window then offers to build the table again.
  if (!p.without_large_table && !optimal_table::confirm()) {
    p.without_large_table = true;
    p.trying = std::max(0, optimal_lower_bound(facelets));
    p.proven_below = p.trying;
    send();
    r = solve_optimal(facelets, best, request);
  }
  p.proven_below = r.proven_below;
  if (r.moves.size() < best.size()) {
    // The shortest-answer search's answer, written as quorvel-solve --optimal writes it.
    p.answer = moves_to_string(r.moves);
    ++p.answers_found;
    p.shortest = static_cast<int>(r.moves.size());
  }
  // Without a time limit the search ends otherwise only on tables that give no bound.
  finish(r.end == OptimalEnd::Proven      ? ShorterEnd::Optimal
         : r.end == OptimalEnd::Cancelled ? ShorterEnd::Cancelled
                                          : ShorterEnd::TablesDamaged);
}

std::string shorter_status_text(const ShorterProgress& p) {
  char line[64] = "";
  const int seconds = static_cast<int>(p.seconds);
  switch (p.end) {
    case ShorterEnd::Running:
      if (p.stage == ShorterStage::TwoPhase) {
        std::snprintf(line, sizeof line, "trying %d moves: %d s", p.trying, seconds);
      } else if (p.stage == ShorterStage::Waiting) {
        std::snprintf(line, sizeof line, "waiting for tables: %d s", seconds);
      } else {
        // Every shorter length is ruled out so far; this one is being searched.
        std::snprintf(line, sizeof line, "no answer under %d moves so far; checking %d: %d s",
                      p.trying, p.trying, seconds);
      }
      break;
    case ShorterEnd::Optimal:
      std::snprintf(line, sizeof line, "%d moves, optimal", p.shortest);
      break;
    case ShorterEnd::Cancelled:
      if (p.proven_below > 0) {
        std::snprintf(line, sizeof line, "none under %d moves", p.proven_below);
      } else {
        std::snprintf(line, sizeof line, "stopped");
      }
      break;
    case ShorterEnd::NoTables:
      std::snprintf(line, sizeof line, "no speed tables: not proven");
      break;
    case ShorterEnd::Refused: std::snprintf(line, sizeof line, "the solver refused it"); break;
    case ShorterEnd::TablesDamaged:
      std::snprintf(line, sizeof line, "the tables seem damaged");
      break;
    case ShorterEnd::Solved: std::snprintf(line, sizeof line, "already solved"); break;
  }
  return line;
}
