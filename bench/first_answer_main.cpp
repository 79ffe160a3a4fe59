// Times the window's first answer in a fresh process: from the moment the frame starts the
// solve job (the click) until the job's answer can be collected, through the window's own solve
// path (start_job on its worker thread, the window's move and time limits, the tables of a warm
// cache directory mapped on this first solve). The frame loop looks for a finished job once a
// frame; this program looks every 0.1 ms, so frame pacing is not part of the figure.
//
//   quorvel_first_answer CACHE_DIR FACELETS      # prints the milliseconds
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "editor_state.h"
#include "solve_job.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: quorvel_first_answer CACHE_DIR FACELETS\n", stderr);
    return 2;
  }
  SolveJobs jobs;
  const auto start = std::chrono::steady_clock::now();
  start_job(jobs, 1, argv[2], kMaxLength, kTimeLimit, argv[1]);
  std::optional<SolveOutcome> outcome;
  while (!(outcome = collect_job(jobs)))
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  const auto end = std::chrono::steady_clock::now();
  if (!outcome->answer) {
    std::fputs("the cube got no answer\n", stderr);
    return 1;
  }
  std::printf("%.3f\n", std::chrono::duration<double, std::milli>(end - start).count());
  return 0;
}
