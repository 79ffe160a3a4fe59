#include "options.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

#include "coordcube.h"
#include "cubiecube.h"
#include "facecube.h"
#include "scramble.h"
#include "symmetry_tables.h"

namespace quorvel_cli {

const char* const kFaceNames[6] = {"U", "R", "F", "D", "L", "B"};

namespace {

// A decimal integer in [low, high], digits only (no sign, no blanks).
std::optional<int> parse_int(std::string_view text, int low, int high) {
  if (text.empty() || text.size() > 12) return std::nullopt;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return static_cast<int>(value);
}

// Shows an argument in a message: printable ASCII as is, other bytes as \xNN, long ones cut.
std::string shown(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == 60) {
      out += "...";
      break;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

enum class Key {
  MaxLength,
  TimeLimit,
  NoMark,
  CacheDir,
  Pattern,
  Jobs,
  Plain,
  BuildTables,
  Bench,
  Help,
  Version
};

struct OptionSpec {
  Key key;
  char short_name;  // 0: long form only
  const char* long_name;
  bool takes_value;
};

constexpr OptionSpec kSpecs[] = {
    {Key::MaxLength, 'n', "max-length", true}, {Key::TimeLimit, 't', "time-limit", true},
    {Key::NoMark, 0, "no-mark", false},        {Key::CacheDir, 'c', "cache-dir", true},
    {Key::Pattern, 'p', "pattern", true},      {Key::Jobs, 'j', "jobs", true},
    {Key::Plain, 0, "plain", false},           {Key::BuildTables, 0, "build-tables", false},
    {Key::Bench, 0, "bench", false},           {Key::Help, 'h', "help", false},
    {Key::Version, 0, "version", false},
};

// Stores one option's value; returns an error text or "".
std::string apply(const OptionSpec& entry, std::string_view name, std::string_view value,
                  Options& o) {
  switch (entry.key) {
    case Key::MaxLength:
      if (auto v = parse_int(value, kMinMaxLength, kMaxMaxLength)) {
        o.max_length = *v;
        return "";
      }
      return "invalid move limit '" + shown(value) + "' for " + std::string(name) +
             " (expects a whole number from 1 to 30)";
    case Key::TimeLimit:
      if (auto v = parse_int(value, 0, 2147483647)) {
        o.time_limit = *v;
        return "";
      }
      return "invalid time limit '" + shown(value) + "' for " + std::string(name) +
             " (expects a whole number of seconds, 0 or more)";
    case Key::Jobs:
      if (auto v = parse_int(value, 1, kMaxJobs)) {
        o.jobs = *v;
        return "";
      }
      return "invalid job count '" + shown(value) + "' for " + std::string(name) +
             " (expects a whole number from 1 to 256)";
    case Key::CacheDir:
      if (value.empty()) return "the cache directory given with " + std::string(name) + " is empty";
      if (value.find('\0') != std::string_view::npos)
        return "the cache directory given with " + std::string(name) + " contains a NUL byte";
      o.cache_dir = std::string(value);
      return "";
    case Key::Pattern: {
      if (value.size() != 54) {
        return "invalid pattern for " + std::string(name) + ": expected exactly 54 letters, got " +
               std::to_string(value.size());
      }
      const SolveStatus status = check_cube(value);
      if (status != SolveStatus::Solved) {
        return "invalid pattern for " + std::string(name) + ": " +
               describe_refusal(status, value, kFaceNames, o.max_length, o.time_limit);
      }
      o.pattern = std::string(value);
      return "";
    }
    case Key::NoMark: o.mark_phases = false; return "";
    case Key::Plain: o.plain = true; return "";
    case Key::BuildTables: o.build_tables = true; return "";
    case Key::Bench: o.bench = true; return "";
    case Key::Help: o.help = true; return "";
    case Key::Version: o.version = true; return "";
  }
  return "internal error: unhandled option";
}

}  // namespace

ParseResult parse_arguments(const std::vector<std::string_view>& args) {
  ParseResult result;
  Options& o = result.options;
  o.jobs = static_cast<int>(
      std::clamp(std::thread::hardware_concurrency(), 1u, static_cast<unsigned>(kMaxJobs)));
  auto fail = [&result](std::string message) {
    result.error = std::move(message);
    return result;
  };

  bool options_ended = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      o.cubes.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }

    const OptionSpec* entry = nullptr;
    std::string name;
    std::optional<std::string_view> value;  // a value attached to the option itself
    if (arg[1] == '-') {
      std::string_view body = arg.substr(2);
      const size_t eq = body.find('=');
      if (eq != std::string_view::npos) {
        value = body.substr(eq + 1);
        body = body.substr(0, eq);
      }
      for (const auto& s : kSpecs)
        if (body == s.long_name) entry = &s;
      name = "--";
      name += shown(body);
      if (entry == nullptr) return fail("unknown option '" + name + "'");
      if (!entry->takes_value && value) return fail("option '" + name + "' takes no value");
    } else {
      for (const auto& s : kSpecs)
        if (s.short_name != 0 && arg[1] == s.short_name) entry = &s;
      name = "-";
      name += shown(arg.substr(1, 1));
      if (entry == nullptr) return fail("unknown option '" + shown(arg) + "'");
      if (arg.size() > 2) {
        if (!entry->takes_value) return fail("unknown option '" + shown(arg) + "'");
        value = arg.substr(2);
      }
    }

    std::string_view given;
    if (entry->takes_value) {
      if (value) {
        given = *value;
      } else if (i + 1 < args.size()) {
        given = args[++i];
      } else {
        return fail("option '" + name + "' needs a value");
      }
    }
    std::string error = apply(*entry, name, given, o);
    if (!error.empty()) return fail(std::move(error));
  }
  return result;
}

std::string help_text() {
  return "Usage: quorvel-solve [OPTIONS] [FACELETS...]\n"
         "Solves 3x3x3 cubes given as 54-letter facelet strings (faces U, R, F, D, L, B, nine\n"
         "letters each). Without FACELETS, reads one cube per line from standard input.\n"
         "Prints one line per cube: its answer, or an empty line when it has none (the reason\n"
         "goes to standard error).\n"
         "\n"
         "Options:\n"
         "  -n, --max-length N      longest answer to accept, 1 to 30 moves (default 24)\n"
         "  -t, --time-limit SECS   give up on a cube after this many seconds (default 30)\n"
         "      --no-mark           leave out the '.' between the two phases of an answer\n"
         "  -c, --cache-dir DIR     where the search tables are kept (default 'cache')\n"
         "  -p, --pattern FACELETS  turn each cube into this pattern instead of solving it\n"
         "  -j, --jobs N            solve N cubes at a time (default: number of cores)\n"
         "      --build-tables      build and save every table in the cache directory, then\n"
         "                          exit (the extra speed tables take several seconds)\n"
         "      --plain             search without the extra speed tables (same answers,\n"
         "                          slower; for comparison)\n"
         "      --bench             solve a fixed set of cubes, print timings and a signature\n"
         "  -h, --help              show this help and exit\n"
         "      --version           show the version and exit\n"
         "  --                      end of options\n"
         "\n"
         "\n"
         "The search tables live in the cache directory. The extra speed tables are used as soon\n"
         "as they are there: cubes read from standard input start building them in the\n"
         "background (answers are the same either way); --build-tables builds them up front.\n"
         "\n"
         "Exit status: 0 when every cube got an answer, 1 when one did not, 2 on a usage error.\n";
}

SolveStatus check_cube(std::string_view facelets) {
  return check_facelets(facelets);
}

bool is_blank_byte(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank_byte(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank_byte(text.back())) text.remove_suffix(1);
  return text;
}

bool LineAssembler::push(char c) {
  if (c == '\n') {
    complete();
    return true;
  }
  pending_ = true;
  if (!started_ && is_blank_byte(c)) return false;
  started_ = true;
  ++content_;
  if (building_.text.size() < InputLine::kKeptBytes) building_.text.push_back(c);
  // The trimmed line ends after the last non-blank byte.
  if (!is_blank_byte(c)) building_.length = content_;
  return false;
}

bool LineAssembler::finish() {
  if (!pending_) return false;
  complete();
  return true;
}

void LineAssembler::complete() {
  building_.number = ++count_;
  if (building_.text.size() > building_.length) building_.text.resize(building_.length);
  done_ = std::move(building_);
  building_ = InputLine{};
  content_ = 0;
  started_ = false;
  pending_ = false;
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

std::vector<std::string> bench_cubes() {
  // A fixed seed and the model's platform-independent generator: the same cubes everywhere.
  std::mt19937_64 rng(20261215);
  std::vector<std::string> cubes;
  while (cubes.size() < 200) cubes.push_back(random_facelets(rng));
  return cubes;
}

int run_bench(const Options& options, std::FILE* out) {
  const auto cubes = bench_cubes();
  const SearchKind kind = options.plain ? SearchKind::Plain : SearchKind::Fast;
  if (kind == SearchKind::Fast) symmetry::wait_until_ready(options.cache_dir.c_str());
  SearchStats stats;
  uint64_t digest = 0xcbf29ce484222325ULL;  // FNV-1a over the answers, one per line
  int unsolved = 0;
  const auto start = std::chrono::steady_clock::now();
  for (const auto& cube : cubes) {
    SolveStatus status = SolveStatus::Solved;
    char* answer =
        solve_cube(cube, options.max_length, options.time_limit, options.mark_phases ? 1 : 0,
                   options.cache_dir.c_str(), &status, kind, &stats);
    const std::string text = answer != nullptr ? answer : "";
    free(answer);
    if (text.empty()) ++unsolved;
    for (char c : text + "\n") {
      digest ^= static_cast<unsigned char>(c);
      digest *= 0x100000001b3ULL;
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(out, "cubes %zu (max length %d, %s search), unsolved %d\n", cubes.size(),
               options.max_length, options.plain ? "plain" : "fast", unsolved);
  std::fprintf(out, "time %.3f s, %.3f ms per cube\n", seconds,
               1000.0 * seconds / double(cubes.size()));
  std::fprintf(out, "phase-1 nodes %llu, phase-2 calls %llu, phase-2 nodes %llu\n",
               static_cast<unsigned long long>(stats.phase1Nodes),
               static_cast<unsigned long long>(stats.phase2Calls),
               static_cast<unsigned long long>(stats.phase2Nodes));
  std::fprintf(out, "signature: nodes %llu answers %016llx\n",
               static_cast<unsigned long long>(stats.phase1Nodes + stats.phase2Nodes),
               static_cast<unsigned long long>(digest));
  return unsolved == 0 ? 0 : 1;
}

}  // namespace quorvel_cli
