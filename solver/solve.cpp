// The public entry points of a search: solve() and the calls written on top of it (solution(),
// solve_cube()), declared in <quorvel/search.h>.
#include <quorvel/search.h>

#include <cstdlib>
#include <cstring>

#include "enumerate.h"
#include "first_answer.h"
#include "shortest.h"
#include "symmetry_tables.h"

SolveResult solve(const SolveRequest& request) {
  if (request.goal == SolveGoal::Shortest) return solve_shortest(request);
  SolveResult result;
  if (request.facelets.size() != 54) {
    result.status = SolveStatus::WrongLength;
    return result;
  }
  // Copy into a terminated buffer of our own: the view need not be terminated.
  char buffer[55];
  memcpy(buffer, request.facelets.data(), 54);
  buffer[54] = 0;
  char* text = twophase::first_answer(buffer, request, &result.status, &result.stats);
  if (text != nullptr) {
    result.answer.emplace(text);
    free(text);
  }
  return result;
}

namespace {

// The text of a result's answer for the C entry points: a new malloc'ed copy, or NULL.
char* answerText(const SolveResult& result) {
  if (!result.answer) return nullptr;
  auto* text = static_cast<char*>(malloc(result.answer->size() + 1));
  if (text != nullptr) memcpy(text, result.answer->c_str(), result.answer->size() + 1);
  return text;
}

}  // namespace

extern "C" char* solution(const char* facelets, int max_length, int time_limit, int mark_phases,
                          const char* table_dir) {
  SolveRequest request;
  request.facelets = std::string_view(facelets, 54);
  request.max_length = max_length;
  request.time_limit = time_limit;
  request.mark_phases = mark_phases != 0;
  request.table_dir = table_dir;
  return answerText(solve(request));
}

char* solution(std::string_view facelets, int max_length, int time_limit, int mark_phases,
               const char* table_dir, SolveStatus* status) {
  return solve_cube(facelets, max_length, time_limit, mark_phases, table_dir, status,
                    SearchKind::Auto, nullptr);
}

char* solve_cube(std::string_view facelets, int max_length, int time_limit, int mark_phases,
                 const char* table_dir, SolveStatus* status, SearchKind kind, SearchStats* stats,
                 const std::atomic<bool>* cancel, int threads) {
  SolveRequest request;
  request.facelets = facelets;
  request.max_length = max_length;
  request.time_limit = time_limit;
  request.mark_phases = mark_phases != 0;
  request.table_dir = table_dir;
  request.kind = kind;
  request.cancel = cancel;
  request.threads = threads;
  SolveResult result = solve(request);
  if (status != nullptr) *status = result.status;
  if (stats != nullptr) twophase::add_stats(*stats, result.stats);
  return answerText(result);
}

bool speed_tables_building() {
  return symmetry::building();
}
