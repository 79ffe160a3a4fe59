#include "solve_job.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "worker_priority.h"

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
    // Below the frame loop's priority (on Linux so are the table builders it starts), so the
    // window keeps drawing, and closes at once, however hard the solver works.
    lower_this_thread_priority();
    SolveStatus status = SolveStatus::Solved;
    char* answer = solve_cube(slot->outcome.facelets, max_length, time_limit, 1, dir.c_str(),
                              &status, SearchKind::Auto, nullptr, &slot->cancel);
    std::lock_guard<std::mutex> lock(slot->mutex);
    if (answer != nullptr) slot->outcome.answer = answer;
    slot->outcome.status = status;
    std::free(answer);
    slot->done = true;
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
