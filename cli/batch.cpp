#include "batch.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "bench.h"
#include "coordcube.h"
#include "input_lines.h"
#include "symmetry_tables.h"

namespace quorvel_cli {

const char* const kFaceNames[6] = {"U", "R", "F", "D", "L", "B"};

SolveStatus check_cube(std::string_view facelets) {
  return check_facelets(facelets);
}

Outcome solve_input(std::string_view text, std::size_t length, const Options& options) {
  Outcome outcome;
  if (length != 54 || text.size() < 54) {
    // Say how long the input really was, not how much of it was kept.
    outcome.reason = "expected exactly 54 letters, got " + std::to_string(length);
    return outcome;
  }
  text = text.substr(0, 54);
  std::string patterned;
  if (!options.pattern.empty()) {
    // Refuse an unsolvable cube by its own faults, not by those of its patterned form.
    const SolveStatus status = check_cube(text);
    if (status != SolveStatus::Solved) {
      outcome.reason =
          describe_refusal(status, text, kFaceNames, options.max_length, options.time_limit);
      return outcome;
    }
    char buffer[55];
    const std::string cube(text);
    patternize(cube.c_str(), options.pattern.c_str(), buffer);
    patterned.assign(buffer, 54);
    text = patterned;
  }
  SolveStatus status = SolveStatus::Solved;
  char* answer = solve_cube(text, options.max_length, options.time_limit,
                            options.mark_phases ? 1 : 0, options.cache_dir.c_str(), &status,
                            options.plain ? SearchKind::Plain : SearchKind::Auto, nullptr);
  if (answer == nullptr) {
    outcome.reason =
        describe_refusal(status, text, kFaceNames, options.max_length, options.time_limit);
    return outcome;
  }
  outcome.solved = true;
  outcome.answer = answer;
  free(answer);
  if (!outcome.answer.empty() && outcome.answer.back() == ' ') outcome.answer.pop_back();
  return outcome;
}

namespace {

struct Task {
  std::uint64_t index;  // position among the cubes, from 0
  std::string label;    // "argument 2", "line 17"
  std::string text;
  std::size_t length;
};

struct Done {
  std::string label;
  Outcome outcome;
};

// The queue between the reader, the workers and the printer. The reader stops taking input
// while kWindowPerJob * jobs cubes are read but not yet printed, so a slow cube never makes
// the finished answers behind it pile up without bound.
class Pipeline {
 public:
  Pipeline(const Options& options, std::FILE* out, std::FILE* err)
      : options_(options), out_(out), err_(err), window_(kWindowPerJob * options.jobs) {}

  // Blocks while the window is full.
  void submit(std::string label, std::string text, std::size_t length) {
    std::unique_lock lock(mutex_);
    space_.wait(lock, [&] { return submitted_ - printed_ < window_; });
    tasks_.push_back(Task{submitted_++, std::move(label), std::move(text), length});
    work_.notify_one();
  }

  void close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    work_.notify_all();
    ready_.notify_all();
  }

  void work() {
    for (;;) {
      std::unique_lock lock(mutex_);
      work_.wait(lock, [&] { return closed_ || !tasks_.empty(); });
      if (tasks_.empty()) return;
      Task task = std::move(tasks_.front());
      tasks_.pop_front();
      lock.unlock();
      Outcome outcome = solve_input(task.text, task.length, options_);
      lock.lock();
      done_.emplace(task.index, Done{std::move(task.label), std::move(outcome)});
      if (task.index == printed_) ready_.notify_one();
    }
  }

  // Writes the outcomes in input order until the input is closed and everything is printed.
  void print() {
    std::unique_lock lock(mutex_);
    for (;;) {
      ready_.wait(
          lock, [&] { return done_.count(printed_) != 0 || (closed_ && printed_ == submitted_); });
      if (done_.count(printed_) == 0) return;
      std::vector<Done> batch;
      for (auto it = done_.find(printed_); it != done_.end() && it->first == printed_;
           it = done_.find(printed_)) {
        batch.push_back(std::move(it->second));
        done_.erase(it);
        ++printed_;
      }
      space_.notify_all();
      lock.unlock();
      for (const Done& d : batch) {
        if (d.outcome.solved) {
          std::fwrite(d.outcome.answer.data(), 1, d.outcome.answer.size(), out_);
        } else {
          failed_ = true;
          std::fprintf(err_, "%s: %s: %s\n", kProgramName, d.label.c_str(),
                       d.outcome.reason.c_str());
        }
        std::fputc('\n', out_);
      }
      std::fflush(out_);
      std::fflush(err_);
      lock.lock();
    }
  }

  bool failed() const { return failed_; }

 private:
  static constexpr std::uint64_t kWindowPerJob = 64;
  const Options& options_;
  std::FILE* out_;
  std::FILE* err_;
  const std::uint64_t window_;
  std::mutex mutex_;
  std::condition_variable work_, ready_, space_;
  std::deque<Task> tasks_;
  std::map<std::uint64_t, Done> done_;
  std::uint64_t submitted_ = 0;
  std::uint64_t printed_ = 0;
  bool closed_ = false;
  bool failed_ = false;  // touched by the printer thread only until it is joined
};

}  // namespace

int run(const Options& options, std::FILE* in, std::FILE* out, std::FILE* err) {
  // The extra speed tables take seconds to build: worth it for a batch from standard input,
  // not for a few cubes on the command line (those use them when they are cached).
  symmetry::set_background_build(!options.plain && options.cubes.empty() && !options.bench);
  if (options.build_tables || options.bench) symmetry::set_background_build(false);

  // Build or load the tables once, before any worker could race to do it.
  initPruning(options.cache_dir.c_str());
  if (options.build_tables) {
    symmetry::wait_until_ready(options.cache_dir.c_str());
    std::fprintf(err, "%s: every table is ready in %s\n", kProgramName, options.cache_dir.c_str());
    return 0;
  }
  if (options.bench) return run_bench(options, out);

  Pipeline pipeline(options, out, err);
  std::vector<std::thread> workers;
  for (int k = 0; k < std::max(1, options.jobs); ++k)
    workers.emplace_back([&] { pipeline.work(); });
  std::thread printer([&] { pipeline.print(); });

  if (!options.cubes.empty()) {
    for (size_t i = 0; i < options.cubes.size(); ++i) {
      const std::string_view text = trim(options.cubes[i]);
      pipeline.submit("argument " + std::to_string(i + 1), std::string(text), text.size());
    }
  } else {
    LineAssembler lines;
    auto take = [&] {
      const InputLine& line = lines.line();
      if (line.length == 0) return;  // blank lines are skipped
      pipeline.submit("line " + std::to_string(line.number), line.text, line.length);
    };
    char buffer[1 << 16];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
      for (size_t i = 0; i < got; ++i)
        if (lines.push(buffer[i])) take();
    }
    if (lines.finish()) take();
    if (std::ferror(in)) {
      pipeline.close();
      for (auto& w : workers) w.join();
      printer.join();
      std::fprintf(err, "%s: error reading standard input\n", kProgramName);
      return 1;
    }
  }

  pipeline.close();
  for (auto& w : workers) w.join();
  printer.join();
  return pipeline.failed() ? 1 : 0;
}

}  // namespace quorvel_cli
