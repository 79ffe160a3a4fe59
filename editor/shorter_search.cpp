#include "shorter_search.h"

#include <cstdlib>

#include "playback.h"
#include "search.h"
#include "worker_priority.h"

namespace {

// A search for a shorter answer can take seconds: it uses both cores (the answer is the same
// as on one). On Linux its helper thread inherits the lower priority set in run().
constexpr int kSearchThreads = 2;

double seconds_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

void ShorterSearch::start(const std::string& facelets, int shown_length, int time_limit,
                          const std::string& table_dir) {
  stop();
  cancel_ = false;
  time_up_ = false;
  {
    std::lock_guard lock(mutex_);
    progress_ = ShorterProgress{};
    progress_.started = true;
    progress_.trying = shown_length - 1;
    began_ = std::chrono::steady_clock::now();
    time_limit_ = time_limit;
  }
  worker_ = std::thread(&ShorterSearch::run, this, facelets, shown_length, table_dir);
}

void ShorterSearch::cancel() {
  stop();
}

void ShorterSearch::stop() {
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
  std::lock_guard lock(mutex_);
  if (progress_.started && progress_.end == ShorterEnd::Running) {
    progress_.end = time_up_ ? ShorterEnd::TimeUp : ShorterEnd::Cancelled;
    progress_.seconds = seconds_since(began_);
  }
}

ShorterProgress ShorterSearch::progress() {
  bool over = false;
  {
    std::lock_guard lock(mutex_);
    if (progress_.end != ShorterEnd::Running || !progress_.started) return progress_;
    progress_.seconds = seconds_since(began_);
    over = progress_.seconds >= time_limit_;
  }
  if (over) {
    // The solver's own limit counts whole seconds; the search as a whole ends on time here.
    time_up_ = true;
    stop();
  }
  std::lock_guard lock(mutex_);
  return progress_;
}

bool ShorterSearch::running() {
  const ShorterProgress p = progress();
  return p.started && p.end == ShorterEnd::Running;
}

void ShorterSearch::run(std::string facelets, int shown_length, std::string table_dir) {
  // The search yields to the window's frame loop when both want the processor, so the window
  // keeps its frame rate on a busy machine.
  lower_this_thread_priority();
  int length = shown_length - 1;
  ShorterEnd end = ShorterEnd::NoneShorter;
  while (length >= 0) {
    const int elapsed = static_cast<int>(seconds_since(began_));
    if (elapsed >= time_limit_) {
      end = ShorterEnd::TimeUp;
      break;
    }
    {
      std::lock_guard lock(mutex_);
      progress_.trying = length;
    }
    SolveStatus status = SolveStatus::Solved;
    char* answer = solve_cube(facelets, length, time_limit_ - elapsed, 1, table_dir.c_str(),
                              &status, SearchKind::Auto, nullptr, &cancel_, kSearchThreads);
    if (answer == nullptr) {
      end = status == SolveStatus::MoveLimit   ? ShorterEnd::NoneShorter
            : status == SolveStatus::TimeLimit ? ShorterEnd::TimeUp
            : status == SolveStatus::Cancelled
                ? (time_up_ ? ShorterEnd::TimeUp : ShorterEnd::Cancelled)
            : status == SolveStatus::TablesDamaged ? ShorterEnd::TablesDamaged
                                                   : ShorterEnd::Refused;
      break;
    }
    const std::string text = answer;
    std::free(answer);
    if (status == SolveStatus::AlreadySolved) end = ShorterEnd::Solved;
    const auto steps = parse_answer(text);
    const int found = steps ? static_cast<int>(steps->size()) : length;
    {
      std::lock_guard lock(mutex_);
      progress_.answer = text;
      ++progress_.answers_found;
    }
    length = found - 1;
  }
  std::lock_guard lock(mutex_);
  if (progress_.end == ShorterEnd::Running) {
    progress_.end = end;
    progress_.seconds = seconds_since(began_);
  }
}
