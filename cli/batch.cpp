#include "batch.h"

#include <quorvel/cube.h>
#include <quorvel/messages.h>
#include <quorvel/moves.h>
#include <quorvel/system.h>
#include <quorvel/tables.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "bench.h"
#include "choice_answers.h"
#include "input_lines.h"
#include "partial_input.h"

namespace quorvel_cli {

const char* const kFaceNames[6] = {"U", "R", "F", "D", "L", "B"};

SolveStatus check_cube(std::string_view facelets) {
  return check_facelets(facelets);
}

namespace {

// The text of an answer without its final blank.
std::string without_final_blank(std::string text) {
  if (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The outcome of a shortest-answer search: without phase mark; with --all every shortest
// answer, a line each, then an empty line. Where the search stopped first, the best answer
// found is given and the note says what was proven.
constexpr const char* kNoBound =
    "the search tables give no lower bound for this cube, so a table may be damaged: rebuild "
    "them with --build-tables (and --optimal for the large table)";

void take_shortest(const SolveResult& result, const Options& options, Outcome& outcome) {
  outcome.answer = without_final_blank(*result.answer);
  bool cut = false;
  if (options.all_shortest) {
    outcome.answer.clear();
    const std::size_t cap = static_cast<std::size_t>(options.all_cap);
    cut = result.all.size() > cap;
    for (std::size_t i = 0; i < result.all.size() && i < cap; ++i)
      outcome.answer += without_final_blank(result.all[i]) + "\n";
    // the printer ends the last line: an empty line follows
  }
  if (result.stopped != ProofStop::NoSpeedTables && !result.large_table) {
    // Said once per run: every cube of a batch would say the same.
    static std::atomic<bool> told{false};
    if (!told.exchange(true)) {
      const int minutes = (optimal_table::typical_build_seconds() + 59) / 60;
      const long long megabytes = (optimal_table::bytes() + 500000) / 1000000;
      const char* dir = options.cache_dir.c_str();
      const bool damaged = result.large_table_damaged || optimal_table::found_damaged();
      if (!damaged && optimal_table::cannot_be_mapped(dir)) {
        // The file is there: building it again would not help.
        library_printf(
            "%s: the optimal table cannot be mapped into memory (not enough address space for "
            "its %lld MB: is a limit such as ulimit -v set?), so shortest answers take longer; "
            "raise the limit to use it\n",
            kProgramName, megabytes);
      } else if (!optimal_table::can_save(dir)) {
        library_printf(
            "%s: the optimal table %s, so shortest answers take longer; the cache directory %s "
            "cannot be written, so build it (%lld MB, about %d minute%s) with --build-tables "
            "--optimal -c DIR in a directory that can, and give that directory with -c\n",
            kProgramName, damaged ? "is damaged and not used" : "is not built", dir, megabytes,
            minutes, minutes == 1 ? "" : "s");
      } else {
        library_printf(
            "%s: the optimal table %s, so shortest answers take longer; "
            "build it %s with --build-tables --optimal (%lld MB, about %d minute%s)\n",
            kProgramName, damaged ? "is damaged and not used" : "is not built",
            damaged ? "again" : "once", megabytes, minutes, minutes == 1 ? "" : "s");
      }
    }
  }
  switch (result.stopped) {
    case ProofStop::None:
      if (result.status == SolveStatus::AlreadySolved) outcome.note = "the cube is already solved";
      if (cut) {
        const std::string count = std::to_string(options.all_cap);
        outcome.note = "more than " + count + " shortest answers of " +
                       std::to_string(result.proven_below) +
                       " moves: the list is cut after the first " + count +
                       " in move order (--all=N lists up to N)";
      }
      return;
    case ProofStop::NoSpeedTables:
      outcome.note =
          "the speed tables the shortest-answer search needs are not there: this answer "
          "is not proven shortest";
      return;
    case ProofStop::NoBound: outcome.note = std::string("not proven shortest: ") + kNoBound; return;
    case ProofStop::TimeLimit:
    case ProofStop::Cancelled: break;
  }
  const int below = result.proven_below;
  std::vector<int> moves;
  parse_moves(*result.answer, moves);
  outcome.note = "not proven shortest: no answer has fewer than " + std::to_string(below) +
                 " moves, and the " +
                 (result.stopped == ProofStop::Cancelled
                      ? std::string("search was stopped")
                      : "time limit (" + std::to_string(options.time_limit) + " s) ran out") +
                 " before the lengths from " + std::to_string(below) + " to " +
                 std::to_string(static_cast<int>(moves.size()) - 1) + " were searched";
}

// Why a shortest-answer search gave no answer: the cube's own faults as always; none within the
// move limit, proven or not; or tables that give no bound.
std::string shortest_refusal(const SolveResult& result, std::string_view text,
                             const Options& options) {
  const std::string moves =
      std::to_string(options.max_length) + (options.max_length == 1 ? " move" : " moves");
  switch (result.status) {
    case SolveStatus::MoveLimit: return "no answer has " + moves + " or fewer (proven)";
    case SolveStatus::TimeLimit:
      return "no answer of at most " + moves + " found before the time limit (" +
             std::to_string(options.time_limit) + " s) ran out; none has fewer than " +
             std::to_string(result.proven_below) + " moves";
    case SolveStatus::TablesDamaged:
      if (result.stopped == ProofStop::NoBound) return kNoBound;
      break;
    default: break;
  }
  return describe_refusal(result.status, text, kFaceNames, options.max_length, options.time_limit);
}

}  // namespace

SolveRequest request_for(std::string_view facelets, const Options& options, int threads) {
  SolveRequest request;
  request.facelets = facelets;
  request.max_length = options.max_length;
  request.time_limit = options.time_limit;
  request.mark_phases = options.mark_phases;
  request.table_dir = options.cache_dir.c_str();
  request.kind = options.plain ? SearchKind::Plain : SearchKind::Auto;
  request.threads = threads;
  if (options.optimal) {
    request.goal = SolveGoal::Shortest;
    // Without -t the shortest-answer search has no time limit.
    request.time_limit = options.time_limit_given ? options.time_limit : -1;
    // One beyond the cap: a list that fills it is known to be cut.
    request.all_answers = options.all_shortest ? options.all_cap + 1 : 0;
  }
  return request;
}

Outcome solve_input(std::string_view text, std::size_t length, const Options& options,
                    const std::atomic<bool>* cancel, int threads,
                    std::function<void(const SolveProgress&)> progress) {
  Outcome outcome;
  // A NUL byte is invisible where the line is shown: a line of 54 letters and a NUL would be
  // refused as 55 letters long. Name the byte instead (the kept bytes are enough: a NUL beyond
  // them follows 64 other bytes, too many for a cube anyway).
  const std::size_t nul = text.substr(0, std::min(length, text.size())).find('\0');
  if (length != 54 && nul != std::string_view::npos) {
    outcome.reason = describe_refusal(SolveStatus::BadCharacter, text.substr(0, nul + 1),
                                      kFaceNames, options.max_length, options.time_limit);
    return outcome;
  }
  if (length != 54 || text.size() < 54) {
    // Say how long the input really was, not how much of it was kept.
    outcome.reason = "expected exactly 54 letters, got " + std::to_string(length);
    return outcome;
  }
  text = text.substr(0, 54);
  if (is_partial_input(text, options)) return solve_partial_input(text, options, cancel, threads);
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
  if (wants_choice(options)) return choose_answers(text, options, cancel, threads, progress);
  SolveRequest request = request_for(text, options, threads);
  request.cancel = cancel;
  if (options.optimal) request.progress = std::move(progress);
  const SolveResult result = solve(request);
  if (!result.answer) {
    outcome.reason = options.optimal ? shortest_refusal(result, text, options)
                                     : describe_refusal(result.status, text, kFaceNames,
                                                        options.max_length, options.time_limit);
    return outcome;
  }
  outcome.solved = true;
  if (options.optimal) {
    take_shortest(result, options, outcome);
    return outcome;
  }
  outcome.answer = without_final_blank(*result.answer);
  // The empty answer would look like a refusal's empty line: say why it is empty.
  if (result.status == SolveStatus::AlreadySolved)
    outcome.note = options.pattern.empty() ? "the cube is already solved"
                                           : "the cube already shows the pattern";
  return outcome;
}

namespace {

struct Task {
  std::uint64_t index;  // position among the cubes, from 0
  std::string label;    // "argument 2", "line 17"
  std::string text;
  std::size_t length;
  std::uint64_t input_end;  // bytes of standard input read through the end of its line
  bool blank = false;       // a blank line of standard input: no cube
};

struct Done {
  std::string label;
  Outcome outcome;
  std::uint64_t input_end;
};

// The queue between the reader, the workers and the printer. The reader stops taking input
// while kWindowPerJob * jobs cubes are read but not yet printed, so a slow cube never makes
// the finished answers behind it pile up without bound. When standard output cannot be written
// (a closed pipe, a full disk) the printer stops everything: queued cubes are dropped, running
// searches are cancelled and the reader is told to stop reading.
class Pipeline {
 public:
  // search_threads: how many threads each cube's search may use.
  Pipeline(const Options& options, int search_threads, std::FILE* out, std::FILE* err,
           ProgressDisplay* progress)
      : options_(options),
        search_threads_(search_threads),
        out_(out),
        err_(err),
        progress_(progress),
        window_(kWindowPerJob * options.jobs) {}

  // Blocks while the window is full; false when the batch has stopped and takes no more cubes.
  bool submit(std::string label, std::string text, std::size_t length, std::uint64_t input_end = 0,
              bool blank = false) {
    std::unique_lock lock(mutex_);
    space_.wait(lock, [&] { return stopped_ || submitted_ - printed_ < window_; });
    if (stopped_) return false;
    tasks_.push_back(
        Task{submitted_++, std::move(label), std::move(text), length, input_end, blank});
    work_.notify_one();
    return true;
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
      work_.wait(lock, [&] { return closed_ || stopped_ || !tasks_.empty(); });
      if (tasks_.empty()) return;
      Task task = std::move(tasks_.front());
      tasks_.pop_front();
      lock.unlock();
      Outcome outcome = solve(task);
      lock.lock();
      done_.emplace(task.index, Done{std::move(task.label), std::move(outcome), task.input_end});
      // Each answer goes out as soon as it and every one before it are done: the printer is
      // woken when the next answer to print is there (it then takes every one ready after it).
      if (task.index == printed_) ready_.notify_one();
    }
  }

  // Writes the outcomes in input order until the input is closed and everything is printed,
  // or until a write to standard output fails.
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
      // The shortest-answer search's status may be drawn on the terminal the answers go to.
      std::unique_lock<std::recursive_mutex> held;
      if (progress_ != nullptr) held = progress_->hold();
      for (const Done& d : batch) {
        if (d.outcome.solved) {
          std::fwrite(d.outcome.answer.data(), 1, d.outcome.answer.size(), out_);
          if (!d.outcome.note.empty()) tell(d.label + ": " + d.outcome.note);
        } else {
          failed_ = true;
          ++refused_;
          tell(d.label + ": " + d.outcome.reason);
        }
        std::fputc('\n', out_);
      }
      const bool written = std::fflush(out_) == 0 && !std::ferror(out_);
      const int error = errno;
      std::fflush(err_);
      if (held.owns_lock()) held.unlock();
      answered_ += batch.size();
      if (progress_ != nullptr) progress_->answered(answered_, refused_, batch.back().input_end);
      lock.lock();
      if (!written) {
        write_error_ = error != 0 ? error : EIO;
        stop();
        return;
      }
    }
  }

  bool failed() const { return failed_; }
  // The errno of the failed write to standard output, or 0; read after the printer is joined.
  int write_error() const { return write_error_; }

 private:
  static constexpr std::uint64_t kWindowPerJob = 64;

  // Solves one cube; the shortest-answer search shows its progress.
  Outcome solve(const Task& task) {
    if (task.blank) {
      // An empty answer line keeps the answers in step with the input's lines.
      Outcome outcome;
      outcome.solved = true;
      outcome.note = "the line is blank: no cube to solve";
      return outcome;
    }
    std::function<void(const SolveProgress&)> proving;
    if (progress_ != nullptr && options_.optimal) {
      // One cube on the command line needs no name.
      const std::string label = options_.cubes.size() == 1 ? "" : task.label + ": ";
      proving = [this, &label](const SolveProgress& p) {
        progress_->proving(label, p.length, p.seconds);
      };
      Outcome outcome =
          solve_input(task.text, task.length, options_, &cancel_, search_threads_, proving);
      progress_->proved();
      return outcome;
    }
    return solve_input(task.text, task.length, options_, &cancel_, search_threads_);
  }

  // A line for standard error, after the program's name: through the progress display when
  // there is one, so that it takes its status line away first.
  void tell(const std::string& text) {
    const std::string line = std::string(kProgramName) + ": " + text + "\n";
    if (progress_ != nullptr) {
      progress_->message(line);
    } else {
      std::fputs(line.c_str(), err_);
    }
  }

  // Called with the lock held.
  void stop() {
    stopped_ = true;
    cancel_ = true;
    tasks_.clear();
    work_.notify_all();
    space_.notify_all();
  }

  const Options& options_;
  const int search_threads_;
  std::FILE* out_;
  std::FILE* err_;
  ProgressDisplay* progress_;
  const std::uint64_t window_;
  std::mutex mutex_;
  std::condition_variable work_, ready_, space_;
  std::deque<Task> tasks_;
  std::map<std::uint64_t, Done> done_;
  std::uint64_t submitted_ = 0;
  std::uint64_t printed_ = 0;
  bool closed_ = false;
  bool stopped_ = false;
  std::atomic<bool> cancel_{false};
  bool failed_ = false;  // touched by the printer thread only until it is joined
  int write_error_ = 0;  // likewise
  std::uint64_t answered_ = 0, refused_ = 0;  // likewise
};

// Reads standard input as it arrives (a line is solved as soon as it is complete, not when a
// buffer is full) and hands each line to the pipeline, a blank one marked as such (it gets an
// empty answer line); false on a read error.
bool read_lines(std::FILE* in, Pipeline& pipeline) {
  LineAssembler lines;
  std::uint64_t consumed = 0;  // bytes taken through the end of the line completed last
  auto take = [&] {
    const InputLine& line = lines.line();
    return pipeline.submit("line " + std::to_string(line.number), line.text, line.length, consumed,
                           line.length == 0);
  };
  const int fd = fileno(in);
  char buffer[1 << 16];
  for (;;) {
    const long got = platform::read_some(fd, buffer, sizeof buffer);
    if (got < 0) return false;
    if (got == 0) break;
    for (long i = 0; i < got; ++i) {
      ++consumed;
      if (lines.push(buffer[i]) && !take()) return true;
    }
  }
  if (lines.finish()) take();
  return true;
}

// Reports a failed write to standard output; returns the exit status for it.
int write_failed(std::FILE* err, int error) {
  std::fprintf(err, "%s: error writing standard output: %s\n", kProgramName, std::strerror(error));
  return 1;
}

}  // namespace

namespace {

// --random: count random solvable cubes, one facelet string per line; needs no tables.
int print_random(const Options& options, std::FILE* out, std::FILE* err) {
  std::mt19937_64 rng(options.seed ? *options.seed : std::random_device{}());
  for (std::uint64_t n = 0; n < *options.random_count; ++n) {
    const std::string line = random_facelets(rng) + "\n";
    std::fwrite(line.data(), 1, line.size(), out);
    if (std::ferror(out)) return write_failed(err, errno);
  }
  if (std::fflush(out) != 0 || std::ferror(out)) return write_failed(err, errno);
  return 0;
}

// The shortest-answer search's large table, for --build-tables --optimal: on a terminal, a
// status line on standard error that says how far the build is and how long it may still take.
using ProgressShow = std::function<void(const optimal_table::BuildProgress&)>;
bool build_optimal_table(const Options& options, std::FILE* err, bool terminal) {
  // A table in place that cannot be mapped would not be mapped once built again either.
  const char* dir = options.cache_dir.c_str();
  if (!optimal_table::load(dir) && optimal_table::cannot_be_mapped(dir)) {
    std::fprintf(err,
                 "%s: the optimal table in %s cannot be mapped into memory (not enough address "
                 "space for its %lld MB: is a limit such as ulimit -v set?): raise the limit and "
                 "run again\n",
                 kProgramName, dir,
                 static_cast<long long>((optimal_table::bytes() + 500000) / 1000000));
    return false;
  }
  // Minutes of work that could not be saved are not started.
  if (!optimal_table::ready() && !optimal_table::can_save(dir)) {
    std::fprintf(err,
                 "%s: the cache directory %s cannot be written, so the optimal table cannot be "
                 "saved there: build it with --build-tables --optimal -c DIR in a directory that "
                 "can\n",
                 kProgramName, options.cache_dir.c_str());
    return false;
  }
  int shown = -1;
  std::size_t width = 0;
  const auto show = [&](const optimal_table::BuildProgress& p) {
    const int percent = static_cast<int>(p.fraction * 100);
    if (percent == shown) return;
    shown = percent;
    const int filled = percent / 5;
    std::string line = "building the optimal table [" + std::string(filled, '#') +
                       std::string(20 - filled, ' ') + "] " + std::to_string(percent) + "%";
    if (p.seconds_left >= 60)
      line += ", about " + std::to_string(static_cast<int>(p.seconds_left / 60 + 1)) + " min left";
    else if (p.seconds_left >= 0)
      line += ", less than a minute left";
    const std::size_t length = line.size();
    line.resize(std::max(length, width), ' ');
    width = length;
    std::fprintf(err, "\r%s", line.c_str());
    std::fflush(err);
  };
  const bool built =
      optimal_table::build(options.cache_dir.c_str(), terminal ? show : ProgressShow{}, nullptr);
  if (terminal) std::fprintf(err, "\r%s\r", std::string(width, ' ').c_str());
  if (!built) std::fprintf(err, "%s: the optimal table could not be built\n", kProgramName);
  return built;
}

}  // namespace

int run(const Options& options, std::FILE* in, std::FILE* out, std::FILE* err,
        ProgressDisplay* progress) {
  if (options.random_count) return print_random(options, out, err);

  // The extra speed tables take seconds to build: worth it for a batch from standard input,
  // not for a few cubes on the command line (those use them when they are cached).
  symmetry::set_background_build(!options.plain && options.cubes.empty() && !options.bench);
  if (options.build_tables || options.bench) symmetry::set_background_build(false);
  // Speed tables the cache holds but cannot use (after an upgrade that changed their layout)
  // would cost every such run its speed: rebuilt once, while the cubes are solved.
  const bool rebuilds_unusable = !options.plain && !options.cubes.empty();
  symmetry::set_rebuild_unusable(rebuilds_unusable);
  // A few cubes on the command line take the speed tables as the system holds them, and a cache
  // just copied without hashing it first (each answer is checked against its cube). Not the
  // shortest-answer search, whose proof trusts every bound it reads.
  symmetry::set_short_run(!options.cubes.empty() && !options.optimal);

  if (progress != nullptr) {
    if (options.build_tables) {
      progress->follow_tables();
    } else {
      progress->set_input(fileno(in));
    }
  }

  // Build or load the tables once, before any worker could race to do it.
  initPruning(options.cache_dir.c_str());
  if (options.build_tables) {
    symmetry::wait_until_ready(options.cache_dir.c_str());
    if (progress != nullptr) progress->finish();
    if (options.optimal && symmetry::ready() &&
        !build_optimal_table(options, err, progress != nullptr))
      return 1;
    const std::vector<std::string> failed = failed_table_saves();
    if (failed.empty() && symmetry::ready()) {
      std::fprintf(err, "%s: every table is ready in %s\n", kProgramName,
                   options.cache_dir.c_str());
      return 0;
    }
    if (!symmetry::ready())
      std::fprintf(err, "%s: the speed tables could not be built\n", kProgramName);
    for (const std::string& f : failed)
      std::fprintf(err, "%s: not saved: %s\n", kProgramName, f.c_str());
    return 1;
  }
  if (options.bench) {
    const int status = run_bench(options, out);
    if (std::fflush(out) != 0 || std::ferror(out)) return write_failed(err, errno);
    return status;
  }

  // The jobs solve one cube each at a time; a single cube on the command line would leave all
  // but one idle, so its search may use them instead. A batch keeps one thread per cube, so
  // that its cubes never compete for the cores.
  // A shortest-answer search takes long for every cube: each cube in turn gets every job's
  // thread instead.
  const int search_threads = options.cubes.size() == 1 || options.optimal ? options.jobs : 1;
  Pipeline pipeline(options, search_threads, out, err, progress);
  // Cubes on the command line need no more workers than there are cubes, and one cube is
  // solved and printed on this thread, after the input is closed: a thread costs a noticeable
  // part of a one-cube run.
  const bool one_cube = options.cubes.size() == 1;
  int worker_count = options.optimal ? 1 : std::max(1, options.jobs);
  if (!options.cubes.empty())
    worker_count = static_cast<int>(
        std::min<std::size_t>(static_cast<std::size_t>(worker_count), options.cubes.size()));
  if (one_cube) worker_count = 0;
  // Threads the system will not give (a limit on processes or on memory) are done without:
  // fewer workers, said so; with no worker or no printer the batch cannot run.
  std::vector<std::thread> workers;
  std::thread printer;
  std::string no_thread;
  try {
    if (!one_cube) printer = std::thread([&] { pipeline.print(); });
    for (int k = 0; k < worker_count; ++k) workers.emplace_back([&] { pipeline.work(); });
  } catch (const std::system_error& e) {
    no_thread = e.what();
  }
  if (!no_thread.empty() && (workers.empty() || !printer.joinable())) {
    pipeline.close();
    for (auto& w : workers) w.join();
    if (printer.joinable()) printer.join();
    std::fprintf(err,
                 "%s: cannot start the threads the batch needs (%s): raise the limit on processes "
                 "(ulimit -u) or on memory (ulimit -v), or run with fewer jobs (-j)\n",
                 kProgramName, no_thread.c_str());
    return 1;
  }
  if (!no_thread.empty())
    std::fprintf(err, "%s: only %zu of %d threads could be started (%s): the batch runs on %zu\n",
                 kProgramName, workers.size(), worker_count, no_thread.c_str(), workers.size());

  bool read_ok = true;
  if (!options.cubes.empty()) {
    for (size_t i = 0; i < options.cubes.size(); ++i) {
      const std::string_view text = trim(options.cubes[i]);
      if (!pipeline.submit("argument " + std::to_string(i + 1), std::string(text), text.size()))
        break;
    }
  } else {
    read_ok = read_lines(in, pipeline);
  }

  pipeline.close();
  if (one_cube) {
    pipeline.work();
    pipeline.print();
  }
  for (auto& w : workers) w.join();
  if (printer.joinable()) printer.join();
  // The answers are out; a rebuild of unusable speed tables is finished and saved.
  if (rebuilds_unusable && symmetry::building())
    symmetry::wait_until_ready(options.cache_dir.c_str());
  if (progress != nullptr) progress->finish();
  if (pipeline.write_error() != 0) return write_failed(err, pipeline.write_error());
  if (!read_ok) {
    std::fprintf(err, "%s: error reading standard input\n", kProgramName);
    return 1;
  }
  return pipeline.failed() ? 1 : 0;
}

}  // namespace quorvel_cli
