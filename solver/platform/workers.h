// The library's threads. The tables built alongside a search, and one cube's two-phase search,
// use at most two workers, the calling thread and one helper: they run beside other work, on
// machines with few cores, where more threads than cores only add switching. A build that a
// person asked for and waits on uses every processor.
#ifndef QUORVEL_WORKERS_H
#define QUORVEL_WORKERS_H

#include <quorvel/system.h>

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

inline unsigned table_worker_count() {
  return std::clamp(platform::usable_processors(), 1u, 2u);
}

// The threads of a build that a person asked for and waits on (the shortest-answer search's
// large table): one per processor this process may use.
inline unsigned requested_build_worker_count() {
  return std::clamp(platform::usable_processors(), 1u, 64u);
}

// The workers one cube's search uses when the caller allows it `requested` threads.
inline unsigned search_worker_count(int requested) {
  return requested <= 1 ? 1u : std::min(static_cast<unsigned>(requested), table_worker_count());
}

// Runs work(w) for w = 0 .. count - 1 at once, work(0) on the calling thread, and returns when
// all have returned. The parts of helpers that cannot be started (the system is out of threads
// or memory) are run on the calling thread after its own: the same work, more slowly.
template <typename Work>
void run_table_workers(unsigned count, Work work) {
  std::vector<std::thread> threads;
  unsigned started = 1;
  for (; started < count; ++started) {
    try {
      threads.emplace_back(work, started);
    } catch (const std::system_error&) {
      break;
    }
  }
  work(0u);
  for (unsigned w = started; w < count; ++w) work(w);
  for (auto& t : threads) t.join();
}

// Runs work on a thread of its own, detached; where none can be started, on this one (the
// caller then waits for it).
template <typename Work>
void run_detached_or_here(Work work) {
  try {
    std::thread(work).detach();
  } catch (const std::system_error&) {
    work();
  }
}

// Like run_table_workers, for work that takes its pieces from a pool shared by all workers: a
// helper that cannot be started (the system is out of threads) is left out, since the workers
// that do run take its pieces too.
template <typename Work>
void run_pool_workers(unsigned count, Work work) {
  std::vector<std::thread> threads;
  for (unsigned w = 1; w < count; ++w) {
    try {
      threads.emplace_back(work, w);
    } catch (const std::system_error&) {
      break;
    }
  }
  work(0u);
  for (auto& t : threads) t.join();
}

#endif  // QUORVEL_WORKERS_H
