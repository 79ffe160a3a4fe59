// Solves on worker threads, so the window keeps drawing while the solver searches (or builds
// its tables on a first run). Each job has an id and a cancel flag; the frame polls for
// finished jobs and hands their answers to finish_solve, which drops those it no longer awaits.
#ifndef QUORVEL_EDITOR_SOLVE_JOB_H
#define QUORVEL_EDITOR_SOLVE_JOB_H

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "search.h"

struct SolveOutcome {
  int job_id = 0;
  std::string facelets;
  std::optional<std::string> answer;  // nullopt: refused, see status
  SolveStatus status = SolveStatus::Solved;
};

struct JobSlot;  // shared by the frame and one worker thread

// The jobs started and not yet collected.
struct SolveJobs {
  std::vector<std::shared_ptr<JobSlot>> running;
};

// Call once before the first job: the solver's extra speed tables, when missing, are then built
// after the first answer, below the priority of the solves (a solve builds the tables it needs
// itself, at its own priority).
void build_speed_tables_after_first_answer();

// Starts solution(facelets, max_length, time_limit, 1, table_dir) on a new thread.
void start_job(SolveJobs& jobs, int job_id, const std::string& facelets, int max_length,
               int time_limit, const char* table_dir);
// Asks every running job to stop; each still reports (Cancelled, or its answer if it was
// faster).
void cancel_jobs(SolveJobs& jobs);
// The outcome of one finished job, if any has finished since the last call.
std::optional<SolveOutcome> collect_job(SolveJobs& jobs);
#endif  // QUORVEL_EDITOR_SOLVE_JOB_H
