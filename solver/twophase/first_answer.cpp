// The first answer of the two-phase search for one cube: the limits checked, the tables made
// ready, the cube read into coordinates, the search run on the speed tables when they are there
// (and run again without them when they prove damaged), the answer checked.
#include "first_answer.h"

#include <quorvel/limits.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>

#include "answer_check.h"
#include "coordcube.h"
#include "cubiecube.h"
#include "enumerate.h"
#include "input_check.h"
#include "scramble.h"
#include "search_race.h"
#include "table_cache.h"
#include "tables.h"
#include "workers.h"

namespace twophase {

namespace {

// The length of the solved cube's answer: the first the enumeration accepts for it (the
// search's tests pin it).
constexpr int kSolvedCubeAnswerLength = 13;

// How long a search on speed tables taken unchecked runs before they are checked after all:
// hashing them costs about 5.5 ms here, so a search that runs this long pays at most about a
// quarter more for the check, and a cube's search usually ends in a few milliseconds.
constexpr auto kUncheckedSearchTime = std::chrono::milliseconds(20);

// The answer of the solved cube where its usual one is not given: no moves.
char* emptyAnswer(SolveStatus* status) {
  auto* text = static_cast<char*>(calloc(1, 1));
  if (text != nullptr) *status = SolveStatus::AlreadySolved;
  return text;
}

bool isSolved(const CubieCube& cube) {
  const CubieCube solved = solved_cubiecube();
  return std::equal(cube.cp, cube.cp + 8, solved.cp) &&
         std::equal(cube.co, cube.co + 8, solved.co) &&
         std::equal(cube.ep, cube.ep + 12, solved.ep) &&
         std::equal(cube.eo, cube.eo + 12, solved.eo);
}

// The first answer of a cube of 54 readable characters (facelets); the request's facelets are
// not read.
}  // namespace

char* first_answer(const char* facelets, const SolveRequest& request, SolveStatus* status,
                   SearchStats* stats) {
  const int max_length = request.max_length;
  const int mark_phases = request.mark_phases ? 1 : 0;
  const char* table_dir = request.table_dir;
  const SearchKind kind = request.kind;
  const std::atomic<bool>* cancel = request.cancel;
  if (max_length > kLongestAnswer) {
    *status = SolveStatus::BadArgument;
    return nullptr;
  }
  tables::prepare_search(table_dir);

  CubieCube* cc = nullptr;
  *status = validate(facelets, &cc);
  if (*status != SolveStatus::Solved) return nullptr;
  CoordCube* c = get_coordcube(cc);
  const CubieCube cube = *cc;
  free(cc);

  SearchRecord record{};
  record.twist[0] = c->twist;
  record.flip[0] = c->flip;
  record.parity[0] = c->parity;
  record.FRtoBR[0] = c->FRtoBR;
  record.URFtoDLF[0] = c->URFtoDLF;
  record.URtoUL[0] = c->URtoUL;
  record.UBtoDF[0] = c->UBtoDF;
  record.slice[0] = c->FRtoBR / SLICE_PERM_COUNT;
  free(c);
  // The search starts at phase-1 length 1, so the solved cube's usual answer has
  // kSolvedCubeAnswerLength moves (stored answers rely on it). Below that limit it is no
  // refusal, nor some shorter sequence that leads back to it: it gets the empty answer.
  if (max_length < kSolvedCubeAnswerLength && isSolved(cube)) return emptyAnswer(status);
  const tables::SpeedTables speed =
      tables::speed_tables(table_dir, kind == SearchKind::Fast, cancel);
  if (speed == tables::SpeedTables::Cancelled) {
    *status = SolveStatus::Cancelled;
    return nullptr;
  }
  // The time limit counts from here, where the search can start: the tables' loading, building
  // or reading from a slow disk above is not the search's time. On a clock that only moves
  // forward.
  const Clock::time_point begun = Clock::now();
  const Watch watch{begun + std::chrono::seconds(request.time_limit), cancel};
  const unsigned workers = std::min(search_worker_count(request.threads), kMaxSearchWorkers);
  // Speed tables taken unchecked (a short run on a cache just copied, tables.cpp) are not
  // hashed before this search: any bytes they hold keep its reads in range, and its answer is
  // checked below like every answer. A search on them that gives no checked answer, or that
  // runs past kUncheckedSearchTime, has them checked; found damaged, they are set aside and the
  // cube is searched again without them, as a run that had checked them first would have.
  bool onUnchecked = false;
  const auto search = [&](tables::SpeedTables in_place) -> char* {
    char* text = [&] {
      if (kind != SearchKind::Plain &&
          (in_place == tables::SpeedTables::Ready || in_place == tables::SpeedTables::Unchecked)) {
        Watch checking = watch;
        if (in_place == tables::SpeedTables::Unchecked) {
          checking.checkTablesAt = begun + kUncheckedSearchTime;
          checking.tablesDamaged = tables::unchecked_speed_tables_damaged;
        }
        // A distance table that leads nowhere is not trusted: the plain bounds give the answer.
        char* fast = nullptr;
        if (search_fast(record, cube, max_length, checking, mark_phases, status, stats, workers,
                        request.progress, begun, &fast)) {
          if (in_place == tables::SpeedTables::Unchecked) onUnchecked = true;
          return fast;
        }
      }
      return search_plain(record, max_length, watch, mark_phases, status, stats, workers,
                          request.progress, begun);
    }();
    // Under a time limit that stops the search before the solved cube's usual answer, the
    // solved cube is still no refusal either.
    if (text == nullptr && *status == SolveStatus::TimeLimit && isSolved(cube))
      return emptyAnswer(status);
    if (text != nullptr && !solves(cube, text)) {
      free(text);
      *status = SolveStatus::TablesDamaged;
      return nullptr;
    }
    return text;
  };
  char* text = search(speed);
  if (text == nullptr && onUnchecked && *status != SolveStatus::Cancelled &&
      tables::unchecked_speed_tables_damaged())
    text = search(tables::speed_tables(table_dir, kind == SearchKind::Fast, cancel));
  // Tables that led to a wrong answer may have been damaged in place where their files still
  // look as they did when checked: the next run hashes every one of them again (and rebuilds the
  // damaged ones).
  if (text == nullptr && *status == SolveStatus::TablesDamaged) forget_checked_tables(table_dir);
  return text;
}

}  // namespace twophase
