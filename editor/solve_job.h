// Slow work on worker threads, so the window keeps drawing while the solver searches (or builds
// its tables on a first run). Each job has a kind, an id and a cancel flag; the frame polls the
// jobs once a frame, hands finished answers to finish_solve (which drops those it no longer
// awaits), and copies the progress of the newest search for shorter answers and of a build of
// the large table.
#ifndef QUORVEL_EDITOR_SOLVE_JOB_H
#define QUORVEL_EDITOR_SOLVE_JOB_H

#include <quorvel/search.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shorter_search.h"

enum class JobKind {
  FirstAnswer,  // Solve Cube: the two-phase answer
  Shorter,      // shorter answers, then the shortest proven (search_shorter)
  TableBuild,   // the large lower-bound table of the shortest-answer search
};

struct SolveOutcome {
  int job_id = 0;
  std::string facelets;
  std::optional<std::string> answer;  // nullopt: refused, see status
  SolveStatus status = SolveStatus::Solved;
};

// What the window shows of a table build.
struct TableBuildProgress {
  bool started = false;
  bool running = false;
  bool built = false;          // it ended with the table ready
  bool cancelled = false;      // it was stopped (nothing was saved)
  double fraction = 0.0;       // 0 to 1
  double seconds_left = -1.0;  // negative while there is no estimate
};

struct JobSlot;  // shared by the frame and one worker thread

struct Job {
  JobKind kind = JobKind::FirstAnswer;
  int id = 0;
  std::shared_ptr<JobSlot> slot;
};

// The jobs started and not yet collected (a search for shorter answers and a table build stay
// until a newer one of their kind starts, so their end can be shown).
struct SolveJobs {
  std::vector<Job> running;
};

// Call once before the first job: the solver's extra speed tables, when missing, are then built
// after the first answer, below the priority of the solves (a solve builds the tables it needs
// itself, at its own priority).
void build_speed_tables_after_first_answer();

// FirstAnswer: solution(facelets, max_length, time_limit, 1, table_dir) on a new thread.
void start_job(SolveJobs& jobs, int job_id, const std::string& facelets, int max_length,
               int time_limit, const char* table_dir);
// Shorter: search_shorter(facelets, shown_answer, table_dir) on a new thread.
void start_shorter_job(SolveJobs& jobs, int job_id, const std::string& facelets,
                       const std::string& shown_answer, const std::string& table_dir);
// TableBuild: optimal_table::build(table_dir) on a new thread.
void start_table_job(SolveJobs& jobs, int job_id, const std::string& table_dir);

// Asks every running job of a kind to stop; a FirstAnswer job still reports (Cancelled, or its
// answer if it was faster), a Shorter job ends as Cancelled.
void cancel_jobs(SolveJobs& jobs, JobKind kind);
// Asks every running job to stop.
void cancel_jobs(SolveJobs& jobs);
// Waits until the jobs of a kind have ended, at most for the given time; true when they have.
bool wait_for_jobs(SolveJobs& jobs, JobKind kind, std::chrono::milliseconds limit);

// The outcome of one finished FirstAnswer job, if any has finished since the last call.
std::optional<SolveOutcome> collect_job(SolveJobs& jobs);
// The progress of the Shorter job with this id (seconds counted up to now while it runs); not
// started when there is none.
ShorterProgress shorter_progress(const SolveJobs& jobs, int job_id);
// The same for the TableBuild job with this id.
TableBuildProgress table_progress(const SolveJobs& jobs, int job_id);

#endif  // QUORVEL_EDITOR_SOLVE_JOB_H
