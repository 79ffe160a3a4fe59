#include "solve_job.h"

#include <quorvel/tables.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "playback.h"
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

// What one job's worker writes and the frame reads: the part for the job's kind.
struct JobSlot {
  std::atomic<bool> cancel{false};
  mutable std::mutex mutex;
  bool done = false;  // guarded by mutex, as everything below
  std::chrono::steady_clock::time_point began = std::chrono::steady_clock::now();
  SolveOutcome outcome;      // FirstAnswer: written before done is set
  ShorterProgress shorter;   // Shorter: the newest report
  TableBuildProgress table;  // TableBuild
};

namespace {

std::shared_ptr<JobSlot> add_job(SolveJobs& jobs, JobKind kind, int job_id) {
  auto slot = std::make_shared<JobSlot>();
  jobs.running.push_back({kind, job_id, slot});
  return slot;
}

const JobSlot* find_job(const SolveJobs& jobs, JobKind kind, int job_id) {
  for (const Job& job : jobs.running) {
    if (job.kind == kind && job.id == job_id) return job.slot.get();
  }
  return nullptr;
}

}  // namespace

void start_job(SolveJobs& jobs, int job_id, const std::string& facelets, int max_length,
               int time_limit, const char* table_dir) {
  auto slot = add_job(jobs, JobKind::FirstAnswer, job_id);
  slot->outcome.job_id = job_id;
  slot->outcome.facelets = facelets;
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

void start_shorter_job(SolveJobs& jobs, int job_id, const std::string& facelets,
                       const std::string& shown_answer, const std::string& table_dir) {
  auto slot = add_job(jobs, JobKind::Shorter, job_id);
  slot->shorter.started = true;
  const auto steps = parse_answer(shown_answer);
  slot->shorter.shortest = steps ? static_cast<int>(steps->size()) : 0;
  slot->shorter.trying = slot->shorter.shortest - 1;
  std::thread([slot, facelets, shown_answer, table_dir] {
    search_shorter(facelets, shown_answer, table_dir, slot->cancel, [&](const ShorterProgress& p) {
      std::lock_guard<std::mutex> lock(slot->mutex);
      slot->shorter = p;
      slot->done = p.end != ShorterEnd::Running;
    });
  }).detach();
}

void start_table_job(SolveJobs& jobs, int job_id, const std::string& table_dir) {
  auto slot = add_job(jobs, JobKind::TableBuild, job_id);
  slot->table.started = true;
  slot->table.running = true;
  std::thread([slot, table_dir] {
    // Below the frame loop and the solves, like the speed tables.
    lower_this_thread_priority();
    const bool built = optimal_table::build(
        table_dir.c_str(),
        [&](const optimal_table::BuildProgress& p) {
          std::lock_guard<std::mutex> lock(slot->mutex);
          slot->table.fraction = p.fraction;
          slot->table.seconds_left = p.seconds_left;
        },
        &slot->cancel);
    std::lock_guard<std::mutex> lock(slot->mutex);
    slot->table.running = false;
    slot->table.built = built;
    slot->table.cancelled = !built && slot->cancel.load();
    slot->done = true;
  }).detach();
}

void cancel_jobs(SolveJobs& jobs, JobKind kind) {
  for (const Job& job : jobs.running) {
    if (job.kind == kind) job.slot->cancel = true;
  }
}

void cancel_jobs(SolveJobs& jobs) {
  for (const Job& job : jobs.running) job.slot->cancel = true;
}

bool wait_for_jobs(SolveJobs& jobs, JobKind kind, std::chrono::milliseconds limit) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  for (const Job& job : jobs.running) {
    if (job.kind != kind) continue;
    while (true) {
      {
        std::lock_guard<std::mutex> lock(job.slot->mutex);
        if (job.slot->done) break;
      }
      if (std::chrono::steady_clock::now() >= give_up) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  return true;
}

std::optional<SolveOutcome> collect_job(SolveJobs& jobs) {
  // A finished search or build is kept while it is the newest of its kind, so its end shows.
  const auto superseded = [&](const Job& job) {
    if (job.kind == JobKind::FirstAnswer) return false;
    const bool newer = std::any_of(jobs.running.begin(), jobs.running.end(), [&](const Job& j) {
      return j.kind == job.kind && j.id > job.id;
    });
    std::lock_guard<std::mutex> lock(job.slot->mutex);
    return newer && job.slot->done;
  };
  jobs.running.erase(std::remove_if(jobs.running.begin(), jobs.running.end(), superseded),
                     jobs.running.end());
  for (auto it = jobs.running.begin(); it != jobs.running.end(); ++it) {
    if (it->kind != JobKind::FirstAnswer) continue;
    std::shared_ptr<JobSlot> slot = it->slot;
    std::lock_guard<std::mutex> lock(slot->mutex);
    if (!slot->done) continue;
    SolveOutcome outcome = std::move(slot->outcome);
    jobs.running.erase(it);
    return outcome;
  }
  return std::nullopt;
}

ShorterProgress shorter_progress(const SolveJobs& jobs, int job_id) {
  const JobSlot* slot = find_job(jobs, JobKind::Shorter, job_id);
  if (slot == nullptr) return {};
  std::lock_guard<std::mutex> lock(slot->mutex);
  ShorterProgress p = slot->shorter;
  if (p.end == ShorterEnd::Running) {
    p.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - slot->began).count();
  }
  return p;
}

TableBuildProgress table_progress(const SolveJobs& jobs, int job_id) {
  const JobSlot* slot = find_job(jobs, JobKind::TableBuild, job_id);
  if (slot == nullptr) return {};
  std::lock_guard<std::mutex> lock(slot->mutex);
  return slot->table;
}
