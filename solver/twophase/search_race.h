// solver/twophase/: the two-phase search behind <quorvel/search.h>, under solve()
// (solver/solve.cpp): first_answer (one cube: tables, coordinates, checked answer) -> enumerate
// (phase 1 length by length, phase 2 at each end; bounds.h, its bounds policies) -> search_race
// (this file: one length raced by several workers), search_watch.h (when to stop); answer_check
// (the answer against its cube), answer_text.cpp (solutionToString()).
//
// One phase-1 length of the two-phase search split into parts that several workers search at
// once, with the answer the one-thread enumeration gives.
#ifndef QUORVEL_SEARCH_RACE_H
#define QUORVEL_SEARCH_RACE_H

#include <quorvel/search.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "search_watch.h"
#include "workers.h"

namespace twophase {

// The most workers one search uses (see workers.h).
constexpr unsigned kMaxSearchWorkers = 2;

// One phase-1 length split into parts that several workers search at once (see raceLength).
struct Race {
  static constexpr int kNone = RaceMarks::kNone;
  std::atomic<int> next{0};  // the next part to hand out; parts go out in order
  RaceMarks marks;           // the earliest part holding an answer, the earliest given up
  std::atomic<int> searching[kMaxSearchWorkers] = {kNone, kNone};  // each worker's part
  std::mutex mutex;                  // guards the fields below and the writes of the marks
  Ended stopReason = Ended::UsedUp;  // why part `marks.stopped` was given up
  unsigned winner = 0;               // the worker whose record holds part `marks.found`'s answer
  int length = 0;                    // its total length
};

// One worker's search state: its record, its bounds' caches and its work counters.
template <typename Bounds>
struct Searcher {
  SearchRecord record;
  Bounds bounds;
  SearchStats stats;
};

// A length is raced once the length before it took this much work (phase-1 and phase-2 nodes):
// the next one then takes about ten times as long, long enough to repay starting a helper.
inline std::atomic<uint64_t> raceWork{2000};

// All sequences of one phase-1 length, split into partCount parts numbered in the enumeration
// order, on several workers, with the answer the one-thread enumeration gives.
// searchPart(searcher, j, watch) searches part j with a searcher's record, bounds and counters.
// The workers take the parts in order; a part that holds an answer wins only over later parts,
// so a worker that finds one stops taking parts and the others finish the earlier parts they
// hold (one of which may find an earlier answer) and give up the later ones. The answer is part
// `found`'s once no earlier part was given up on the flag or the clock. The answer is left in
// searchers[*winner]'s record.
template <typename Bounds, typename SearchPart>
Outcome raceLength(Searcher<Bounds>* const* searchers, unsigned count, int partCount,
                   const Watch& watch, unsigned* winner, SearchPart searchPart) {
  Race race;
  run_pool_workers(count, [&](unsigned w) {
    Searcher<Bounds>& s = *searchers[w];
    Watch mine = watch;
    mine.race = &race.marks;
    for (;;) {
      const int j = race.next.fetch_add(1, std::memory_order_relaxed);
      if (j >= partCount || j > race.marks.found.load() || j > race.marks.stopped.load()) {
        race.searching[w].store(Race::kNone);
        return;
      }
      mine.part = j;
      race.searching[w].store(j);
      const Outcome o = searchPart(s, j, mine);
      if (o.ended == Ended::UsedUp || o.ended == Ended::Overtaken) continue;
      std::lock_guard lock(race.mutex);
      if (o.ended == Ended::Found) {
        if (race.marks.found.load() != Race::kNone) ++s.stats.answersSetAside;
        for (const auto& other : race.searching)
          if (other.load() < j) ++s.stats.answersOutOfOrder;
        if (j < race.marks.found.load()) {
          race.marks.found.store(j);
          race.winner = w;
          race.length = o.length;
        }
      } else if (j < race.marks.stopped.load()) {
        race.marks.stopped.store(j);
        race.stopReason = o.ended;
      }
    }
  });
  ++searchers[0]->stats.racedLengths;
  if (race.marks.found.load() < race.marks.stopped.load()) {
    *winner = race.winner;
    return {Ended::Found, race.length};
  }
  if (race.marks.stopped.load() != Race::kNone) return {race.stopReason};
  // The whole length is used up, as when level 0's moves are in the one-thread search.
  return {watch.check()};
}

}  // namespace twophase

#endif  // QUORVEL_SEARCH_RACE_H
