// What the two-phase search reads while it runs, to know when to stop: the caller's cancel flag,
// the clock of the time limit and, for one part of a length raced by several workers, whether
// the part can still matter (search_race.h).
#ifndef QUORVEL_SEARCH_WATCH_H
#define QUORVEL_SEARCH_WATCH_H

#include <atomic>
#include <chrono>
#include <climits>

namespace twophase {

using Clock = std::chrono::steady_clock;

// How an enumeration of phase-1 sequences ended.
enum class Ended {
  UsedUp,         // every sequence was tried: no answer among them
  Found,          // an answer, the first in the enumeration order
  Cancelled,      // the caller's cancel flag was read set
  TimeLimit,      // the clock was read past the deadline
  Overtaken,      // (one part of a length) an earlier part holds an answer, or was stopped
  TablesDamaged,  // the speed tables, taken unchecked, were checked on the way and found damaged
};

struct Outcome {
  Ended ended = Ended::UsedUp;
  int length = 0;  // Found: the total length of the answer
};

// What the parts of a raced length read of each other: the earliest part known to hold an
// answer, and the earliest given up on the cancel flag or the clock.
struct RaceMarks {
  static constexpr int kNone = INT_MAX;
  std::atomic<int> found{kNone};
  std::atomic<int> stopped{kNone};
};

// What the search reads each time a level's moves are used up, many times a millisecond: the
// caller's cancel flag, the clock (on every kClockEvery-th time only: it is the dearest of the
// three, and a sixteenth of a millisecond is far finer than any time limit) and, for one part
// of a raced length, whether the part can still matter. A search on speed tables taken
// unchecked also has them checked once the clock passes checkTablesAt (tablesDamaged, which
// checks them once and then answers at once).
struct Watch {
  static constexpr int kClockEvery = 16;

  Clock::time_point deadline;
  const std::atomic<bool>* cancel = nullptr;
  const RaceMarks* race = nullptr;
  int part = 0;
  Clock::time_point checkTablesAt = Clock::time_point::max();
  bool (*tablesDamaged)() = nullptr;

  // UsedUp when the search may go on. readClock: whether to read the clock this time.
  Ended check(bool readClock = true) const {
    if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) return Ended::Cancelled;
    if (readClock) {
      const Clock::time_point now = Clock::now();
      if (now > deadline) return Ended::TimeLimit;
      if (now > checkTablesAt && tablesDamaged()) return Ended::TablesDamaged;
    }
    if (race != nullptr && (race->found.load(std::memory_order_relaxed) < part ||
                            race->stopped.load(std::memory_order_relaxed) < part))
      return Ended::Overtaken;
    return Ended::UsedUp;
  }
};

}  // namespace twophase

#endif  // QUORVEL_SEARCH_WATCH_H
