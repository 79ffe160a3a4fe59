#include "solve_job.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "symmetry_tables.h"
#include "worker_priority.h"

namespace {

// The speed tables are built once, on a thread of their own below the frame loop's priority (its
// helpers inherit that on Linux), started when the first solve has its answer: the first answer
// of a click never shares the processor with them. The solver then uses them once they are
// ready.
void build_speed_tables_once(const std::string& table_dir) {
  static std::atomic<bool> started{false};
  if (symmetry::ready() || started.exchange(true)) return;
  std::thread([table_dir] {
    lower_this_thread_priority();
    symmetry::wait_until_ready(table_dir.c_str());
  }).detach();
}

}  // namespace

void build_speed_tables_after_first_answer() {
  // Without this the first solve would start building them on its own thread, at its priority.
  symmetry::set_background_build(false);
}

struct JobSlot {
  std::atomic<bool> cancel{false};
  std::mutex mutex;
  bool done = false;     // guarded by mutex
  SolveOutcome outcome;  // written by the worker before done is set
};

void start_job(SolveJobs& jobs, int job_id, const std::string& facelets, int max_length,
               int time_limit, const char* table_dir) {
  auto slot = std::make_shared<JobSlot>();
  slot->outcome.job_id = job_id;
  slot->outcome.facelets = facelets;
  jobs.running.push_back(slot);
  // The thread owns a share of the slot, so it may outlive the frame loop.
  std::thread([slot, max_length, time_limit, dir = std::string(table_dir)] {
    // At the frame loop's priority: the answer a person waits for goes before any background
    // work of ours (the speed tables, the search for shorter answers), which runs lower.
    SolveStatus status = SolveStatus::Solved;
    char* answer = solve_cube(slot->outcome.facelets, max_length, time_limit, 1, dir.c_str(),
                              &status, SearchKind::Auto, nullptr, &slot->cancel);
    {
      std::lock_guard<std::mutex> lock(slot->mutex);
      if (answer != nullptr) slot->outcome.answer = answer;
      slot->outcome.status = status;
      std::free(answer);
      slot->done = true;
    }
    build_speed_tables_once(dir);
  }).detach();
}

void cancel_jobs(SolveJobs& jobs) {
  for (const auto& slot : jobs.running) slot->cancel = true;
}

std::optional<SolveOutcome> collect_job(SolveJobs& jobs) {
  for (auto it = jobs.running.begin(); it != jobs.running.end(); ++it) {
    std::shared_ptr<JobSlot> slot = *it;
    std::lock_guard<std::mutex> lock(slot->mutex);
    if (!slot->done) continue;
    SolveOutcome outcome = std::move(slot->outcome);
    jobs.running.erase(it);
    return outcome;
  }
  return std::nullopt;
}
