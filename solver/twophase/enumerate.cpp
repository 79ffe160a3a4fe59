// The enumeration of the two-phase search: phase 1 deepened length by length, each phase-1 end
// finished by phase 2, and a length raced by several workers when it is worth it.
#include "enumerate.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "bounds.h"
#include "search_race.h"
#include "workers.h"

namespace twophase {

namespace {

// Finishes the phase-1 moves at levels 0..d1-1 with the shortest phase-2 sequence in
// min(PHASE2_MAX_LENGTH, max_length - d1) moves: the total length, or -1.
template <typename Bounds>
int phase2Search(SearchRecord* r, int d1, int max_length, Bounds& b, SearchStats* stats) {
  if (stats) ++stats->phase2Calls;
  const int phase2_limit = std::min(max_length - d1, PHASE2_MAX_LENGTH);

  // Carry the corner coordinates through the phase-1 moves and try the cheaper bound first.
  b.cornersAt(r, d1);
  const int cornerBound = phase2CornerBound(r, d1);
  if (cornerBound > phase2_limit) return -1;

  b.edgesAt(r, d1);
  r->URtoDF[d1] = mergedURtoDF(r->URtoUL[d1], r->UBtoDF[d1]);
  const int edgeBound = phase2EdgeBound(r, d1);
  if (edgeBound > phase2_limit) return -1;

  r->phase2_bound[d1] = std::max(cornerBound, edgeBound);
  if (!b.phase2Root(r, d1, phase2_limit)) return -1;
  if (r->phase2_bound[d1] == 0) return d1;

  // Iterative deepening over the phase-2 length in the moves U, U2, U', R2, F2, D, D2, D', L2,
  // B2 (faces U and D take every power, the others only half turns).
  int n = d1;
  int phase2_length = 1;
  r->face[d1] = U;
  r->power[d1] = 0;
  r->phase2_bound[d1 + 1] = 1;
  for (;;) {
    if ((d1 + phase2_length) - n > r->phase2_bound[n + 1]) {
      const bool upOrDown = r->face[n] == U || r->face[n] == D;
      r->face[n + 1] = upOrDown ? R : U;
      r->power[n + 1] = upOrDown ? 2 : 1;
      ++n;
    } else {
      for (;;) {
        r->power[n] += (r->face[n] == U || r->face[n] == D) ? 1 : 2;
        if (r->power[n] <= 3) break;
        // Next face; the first phase-2 move is not checked against the last phase-1 move here.
        do {
          ++r->face[n];
          r->power[n] = (r->face[n] == U || r->face[n] == D) ? 1 : 2;
        } while (n > d1 && r->face[n] <= kLastFace &&
                 face_skipped_after(r->face[n], r->face[n - 1]));
        if (r->face[n] <= kLastFace) break;
        if (n > d1) {
          --n;
          continue;
        }
        if (phase2_length >= phase2_limit) return -1;
        ++phase2_length;
        r->face[d1] = U;
        r->power[d1] = 1;
        break;
      }
    }

    const int m = moveOf(r, n);
    r->URFtoDLF[n + 1] = below(URFtoDLF_Move[r->URFtoDLF[n]][m], URFtoDLF_COUNT);
    r->FRtoBR[n + 1] = below(FRtoBR_Move[r->FRtoBR[n]][m], FRtoBR_COUNT);
    r->parity[n + 1] = parityMove[r->parity[n]][m];
    r->URtoDF[n + 1] = below(URtoDF_Move[r->URtoDF[n]][m], URtoDF_COUNT);
    const int byEdges = phase2EdgeBound(r, n + 1);
    const int byCorners = phase2CornerBound(r, n + 1);
    r->phase2_bound[n + 1] = byEdges > byCorners ? byEdges : byCorners;
    b.phase2Move(r, n, m, (d1 + phase2_length) - n);
    if (stats) ++stats->phase2Nodes;
    if (r->phase2_bound[n + 1] == 0) return d1 + phase2_length;
  }
}

// A cube of the phase-2 group reached at level n + 1 in the last four levels gets the cut
// marker, so the search does not descend from it; one reached earlier is searched on like any
// other. True when marked.
inline bool markLateGroupCube(SearchRecord* r, int n, int phase1_length) {
  if (r->phase1_bound[n + 1] != 0 || n < phase1_length - 5) return false;
  r->phase1_bound[n + 1] = kCutMarker;
  return true;
}

// The rule at the junction of the phases: the first phase-2 move may follow the last phase-1
// move by the skip rule, unless phase 2 needed no move at all.
inline bool joinsPhases(const SearchRecord* r, int phase1_length, int total) {
  return total == phase1_length ||
         !face_skipped_after(r->face[phase1_length], r->face[phase1_length - 1]);
}

// Enumerates the phase-1 sequences of length phase1_length that agree with the record's moves at
// levels 0..top-1 and whose move at level top is the record's move there or a later one; those
// levels below top are applied and evaluated already, and the move at level top is not. Returns
// when level top is used up, at the first accepted answer (left in the record), or when the
// watch says stop.
template <typename Bounds>
Outcome enumerate(SearchRecord* r, Bounds& b, int top, int phase1_length, int max_length,
                  const Watch& watch, SearchStats* stats) {
  int n = top;
  int clockCountdown = 1;  // the first used-up level reads the clock
  for (;;) {
    // Apply the move of level n.
    b.phase1Move(r, n, moveOf(r, n), phase1_length);
    ++stats->phase1Nodes;

    // Evaluate level n + 1: only a cube reached at exactly the phase-1 length is handed to
    // phase 2.
    if (markLateGroupCube(r, n, phase1_length) && n == phase1_length - 1) {
      const int s = phase2Search(r, phase1_length, max_length, b, stats);
      if (s >= 0 && joinsPhases(r, phase1_length, s)) return {Ended::Found, s};
    }

    // Choose the next move: descend when the bound leaves room, else the next power, else the
    // next face; a used-up level returns to the one above, whose move gets its next power.
    if (phase1_length - n > r->phase1_bound[n + 1]) {
      r->face[n + 1] = firstFace(r->face[n]);
      r->power[n + 1] = 1;
      ++n;
      continue;
    }
    for (;;) {
      if (++r->power[n] <= 3) break;
      r->power[n] = 1;
      ++r->face[n];
      if (n > 0)
        while (r->face[n] <= kLastFace && face_skipped_after(r->face[n], r->face[n - 1]))
          ++r->face[n];
      if (r->face[n] <= kLastFace) break;
      // Level used up. The clock and the caller's cancel flag are read only here.
      const bool readClock = --clockCountdown == 0;
      if (readClock) clockCountdown = Watch::kClockEvery;
      if (const Ended stop = watch.check(readClock); stop != Ended::UsedUp) return {stop};
      if (n == top) return {Ended::UsedUp};
      --n;
    }
  }
}

// All sequences of one phase-1 length, on the calling thread.
template <typename Bounds>
Outcome searchLength(SearchRecord* r, Bounds& b, int phase1_length, int max_length,
                     const Watch& watch, SearchStats* stats) {
  r->face[0] = U;
  r->power[0] = 1;
  b.newPhase1Length();
  return enumerate(r, b, 0, phase1_length, max_length, watch, stats);
}

// One part of a raced length: the sequences that begin with the same first kPartDepth moves.
// The parts, listed in the enumeration order, cover it in the same order.
constexpr int kPartDepth = 2;

struct Part {
  int8_t move[kPartDepth];
  int8_t newFrom;  // the first level whose move differs from the previous part's
};

// Every sequence of kPartDepth moves that the skip rule allows, in the enumeration order: faces
// U to B, powers 1 to 3 within a face (a level's first face, firstFace(), is the first allowed).
const std::vector<Part>& partList() {
  static const std::vector<Part> parts = [] {
    std::vector<Part> list;
    Part part{};
    auto add = [&](auto&& self, int level) -> void {
      if (level == kPartDepth) {
        list.push_back(part);
        part.newFrom = kPartDepth;
        return;
      }
      for (int m = 0; m < MOVE_COUNT; ++m) {
        if (level > 0 && face_skipped_after(m / 3, part.move[level - 1] / 3)) continue;
        part.move[level] = static_cast<int8_t>(m);
        part.newFrom = std::min<int8_t>(part.newFrom, static_cast<int8_t>(level));
        self(self, level + 1);
      }
    };
    add(add, 0);
    return list;
  }();
  return parts;
}

// Searches one part: applies its moves as the enumeration would reach them (a bound that stops
// the descent on the way leaves the part empty), then enumerates below them. Nodes above the
// part's newFrom level were counted by the part before it, so the raced length counts each
// node the one-thread enumeration visits once.
template <typename Bounds>
Outcome searchPart(SearchRecord* r, Bounds& b, const Part& part, int phase1_length, int max_length,
                   const Watch& watch, SearchStats* stats) {
  b.newPhase1Length();
  for (int i = 0; i < kPartDepth; ++i) {
    r->face[i] = part.move[i] / 3;
    r->power[i] = part.move[i] % 3 + 1;
    b.phase1Move(r, i, part.move[i], phase1_length);
    if (i >= part.newFrom) ++stats->phase1Nodes;
    markLateGroupCube(r, i, phase1_length);
    if (phase1_length - i <= r->phase1_bound[i + 1]) return {Ended::UsedUp};
  }
  r->face[kPartDepth] = firstFace(r->face[kPartDepth - 1]);
  r->power[kPartDepth] = 1;
  return enumerate(r, b, kPartDepth, phase1_length, max_length, watch, stats);
}

// The work done so far, to judge whether the next length is worth racing.
inline uint64_t workOf(const SearchStats& s) {
  return s.phase1Nodes + s.phase2Nodes;
}

}  // namespace

void add_stats(SearchStats& to, SearchStats& from) {
  to.phase1Nodes += std::exchange(from.phase1Nodes, 0);
  to.phase2Calls += std::exchange(from.phase2Calls, 0);
  to.phase2Nodes += std::exchange(from.phase2Nodes, 0);
  to.racedLengths += std::exchange(from.racedLengths, 0);
  to.answersSetAside += std::exchange(from.answersSetAside, 0);
  to.answersOutOfOrder += std::exchange(from.answersOutOfOrder, 0);
}

namespace {

// The phase-1 search: iterative deepening over the phase-1 length. Level 0 of the root's record
// holds the input cube's coordinates. With threads > 1, lengths worth it are raced. progress,
// when not empty, hears of each length as it starts (start: when the call started).
template <typename Bounds>
char* phase1Search(Searcher<Bounds>& root, int max_length, const Watch& watch, int mark_phases,
                   SolveStatus* status, unsigned threads,
                   const std::function<void(const SolveProgress&)>& progress,
                   Clock::time_point start) {
  std::vector<std::unique_ptr<Searcher<Bounds>>> helpers;
  std::vector<Searcher<Bounds>*> searchers{&root};
  uint64_t lastWork = 0;
  for (int phase1_length = 1;; ++phase1_length) {
    const uint64_t before = workOf(root.stats);
    if (progress)
      progress(
          {phase1_length, before, std::chrono::duration<double>(Clock::now() - start).count()});
    const bool race = threads > 1 && phase1_length > kPartDepth &&
                      lastWork >= raceWork.load(std::memory_order_relaxed);
    if (race && helpers.empty()) {
      for (unsigned w = 1; w < threads; ++w) {
        helpers.push_back(std::make_unique<Searcher<Bounds>>(root));
        helpers.back()->stats = SearchStats{};
        searchers.push_back(helpers.back().get());
      }
    }
    unsigned winner = 0;
    const Outcome o =
        race ? raceLength(
                   searchers.data(), threads, static_cast<int>(partList().size()), watch, &winner,
                   [&](Searcher<Bounds>& s, int j, const Watch& mine) {
                     return searchPart(&s.record, s.bounds, partList()[static_cast<size_t>(j)],
                                       phase1_length, max_length, mine, &s.stats);
                   })
             : searchLength(&root.record, root.bounds, phase1_length, max_length, watch,
                            &root.stats);
    for (const auto& h : helpers) add_stats(root.stats, h->stats);
    lastWork = workOf(root.stats) - before;
    switch (o.ended) {
      case Ended::Found:
        *status = SolveStatus::Solved;
        return solutionToString(&searchers[winner]->record, o.length,
                                mark_phases ? phase1_length : -1);
      case Ended::Cancelled: *status = SolveStatus::Cancelled; return nullptr;
      case Ended::TimeLimit: *status = SolveStatus::TimeLimit; return nullptr;
      case Ended::TablesDamaged: *status = SolveStatus::TablesDamaged; return nullptr;
      case Ended::UsedUp:
      case Ended::Overtaken: break;
    }
    if (phase1_length >= max_length) {
      *status = SolveStatus::MoveLimit;
      return nullptr;
    }
  }
}

// Runs the phase-1 search with one kind of bounds and adds its work to *stats (may be null).
template <typename Bounds>
char* searchWith(const Bounds& bounds, const SearchRecord& start, int max_length,
                 const Watch& watch, int mark_phases, SolveStatus* status, SearchStats* stats,
                 unsigned threads, const std::function<void(const SolveProgress&)>& progress,
                 Clock::time_point begun) {
  Searcher<Bounds> root{start, bounds, {}};
  char* text = phase1Search(root, max_length, watch, mark_phases, status, threads, progress, begun);
  if (stats != nullptr) add_stats(*stats, root.stats);
  return text;
}

}  // namespace

char* search_plain(const SearchRecord& start, int max_length, const Watch& watch, int mark_phases,
                   SolveStatus* status, SearchStats* stats, unsigned threads,
                   const std::function<void(const SolveProgress&)>& progress,
                   Clock::time_point begun) {
  return searchWith(PlainBounds{}, start, max_length, watch, mark_phases, status, stats, threads,
                    progress, begun);
}

bool search_fast(const SearchRecord& start, const CubieCube& cube, int max_length,
                 const Watch& watch, int mark_phases, SolveStatus* status, SearchStats* stats,
                 unsigned threads, const std::function<void(const SolveProgress&)>& progress,
                 Clock::time_point begun, char** text) {
  FastBounds fast{};
  if (!fast.start(&start, cube)) return false;
  *text = searchWith(fast, start, max_length, watch, mark_phases, status, stats, threads, progress,
                     begun);
  return true;
}

}  // namespace twophase

int totalDepth(SearchRecord* record, int phase1_length, int max_length) {
  twophase::PlainBounds plain;
  return twophase::phase2Search(record, phase1_length, max_length, plain, nullptr);
}
