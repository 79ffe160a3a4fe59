// The table builders' threads: at most two workers, the calling thread and one helper. The
// tables are built on machines with few cores, and more threads than cores only add switching.
#ifndef QUORVEL_WORKERS_H
#define QUORVEL_WORKERS_H

#include <algorithm>
#include <thread>
#include <vector>

inline unsigned table_worker_count() {
  return std::clamp(std::thread::hardware_concurrency(), 1u, 2u);
}

// Runs work(w) for w = 0 .. count - 1 at once, work(0) on the calling thread, and returns when
// all have returned.
template <typename Work>
void run_table_workers(unsigned count, Work work) {
  std::vector<std::thread> threads;
  for (unsigned w = 1; w < count; ++w) threads.emplace_back(work, w);
  work(0u);
  for (auto& t : threads) t.join();
}

#endif  // QUORVEL_WORKERS_H
