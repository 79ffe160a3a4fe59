// Progress of long work (--build-tables, a batch read from standard input, the shortest-answer
// search) on standard error when that is a terminal: one status line, redrawn in place with '\r'
// a few times a second, which never shares a line with the other standard-error lines (reasons,
// messages).
//
// The status line needs no terminal control sequences: it is redrawn after a carriage return
// and padded with blanks over what is left of the previous one, so it works on any terminal.
#ifndef QUORVEL_CLI_PROGRESS_H
#define QUORVEL_CLI_PROGRESS_H

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "options.h"
#include "status_text.h"

namespace quorvel_cli {

using ProgressClock = std::chrono::steady_clock;

// What standard input, output and error are connected to.
struct Terminals {
  bool error_is_terminal = false;
  bool input_is_terminal = false;
  bool output_on_error_terminal = false;  // standard output is the terminal of standard error
};
Terminals current_terminals();

enum class ProgressKind { None, Tables, Batch, Optimal };

// The progress a run shows: --build-tables its tables, a batch from standard input its cubes,
// --optimal the length being proven of the cube being searched; only when standard error is a
// terminal and --no-progress is not given. A batch typed at the terminal shows none, nor one
// whose answers go to the terminal the status would be drawn on: there the answers themselves
// show the progress, and a status line between them would break them up. --optimal shows its
// status there too (it is taken away before each answer), but not for cubes typed at it.
ProgressKind progress_kind(const Options& options, const Terminals& terminals);

// When to redraw: not before delay has passed since start (short work shows nothing), then at
// most once per interval.
class RedrawPacer {
 public:
  RedrawPacer(ProgressClock::time_point start, ProgressClock::duration delay,
              ProgressClock::duration interval);
  // True when a redraw is due now; it is then counted as done.
  bool due(ProgressClock::time_point now);

 private:
  ProgressClock::time_point first_;
  ProgressClock::duration interval_;
  std::optional<ProgressClock::time_point> last_;
};

// The rate at which a count grows, over the last few seconds (a batch slows down and speeds up:
// the speed tables arrive, hard cubes come in runs).
class RateMeter {
 public:
  explicit RateMeter(ProgressClock::duration window) : window_(window) {}
  void add(ProgressClock::time_point now, double value);
  // Per second; nullopt until two samples are apart in time.
  std::optional<double> rate() const;

 private:
  ProgressClock::duration window_;
  std::deque<std::pair<ProgressClock::time_point, double>> samples_;
};

// The live status on a terminal, drawn by a thread of its own.
class ProgressDisplay {
 public:
  // Nothing is shown in the first second; then the status is redrawn four times a second (a
  // redraw that comes early after the one before is skipped).
  static constexpr auto kDelay = std::chrono::seconds(1);
  static constexpr auto kTick = std::chrono::milliseconds(250);
  static constexpr auto kMinInterval = std::chrono::milliseconds(200);

  // Starts following work of this kind, to be shown on the terminal open on descriptor fd.
  ProgressDisplay(ProgressKind kind, int fd);
  ProgressDisplay(const ProgressDisplay&) = delete;
  ProgressDisplay& operator=(const ProgressDisplay&) = delete;
  ~ProgressDisplay();

  // Writes every other line meant for the terminal (a reason, a library message): the status
  // line is taken away first, and comes back once the line is complete. Usable after finish(),
  // writing straight through.
  void message(std::string_view bytes);
  // Shortest-answer search: while the returned lock is held the status is away and nothing is
  // drawn, so answers written to standard output meanwhile may go to the same terminal;
  // message() may be called while it is held. Other kinds: an empty lock (they never draw
  // where the answers go).
  std::unique_lock<std::recursive_mutex> hold();

  // Batch: the input is read from descriptor fd (its size is known when it is a regular file).
  void set_input(int fd);
  // Batch: this many cubes are answered (refused of them), through this many bytes of input.
  void answered(std::uint64_t cubes, std::uint64_t refused, std::uint64_t input_bytes);
  // Tables: receives the table builders' reports (see set_table_progress_observer).
  void follow_tables();
  // Optimal: a cube's search (label: what comes before the status, "line 3: " or nothing) is
  // proving there is no answer of fewer than `length` moves, seconds after it started.
  void proving(std::string label, int length, double seconds);
  // Optimal: no search runs; its status is taken away.
  void proved();

  // Ends the display: the status, when it was shown, is drawn a last time and left on its own
  // line. Later calls do nothing.
  void finish();

 private:
  static void on_interrupt(int signal);
  void note_line_shown();
  static void on_table(const char* name, double done);
  void run();
  std::string status_text(ProgressClock::time_point now, bool final);
  void put(std::string_view bytes);

  const ProgressKind kind_;
  const int fd_;
  const ProgressClock::time_point start_;
  // Recursive: message() may be called while hold()'s lock is held.
  std::recursive_mutex mutex_;
  std::condition_variable_any wake_;
  StatusLine line_;
  RedrawPacer pacer_;
  bool finished_ = false;
  bool ever_shown_ = false;
  bool at_line_start_ = true;  // the last other line written was complete
  // Batch.
  std::uint64_t cubes_ = 0, refused_ = 0, input_bytes_ = 0;
  std::optional<std::uint64_t> input_size_;
  RateMeter cube_rate_{std::chrono::seconds(5)};
  RateMeter input_rate_{std::chrono::seconds(5)};
  // Optimal: the cube's label, the length being proven (none between searches), its start.
  std::string cube_label_;
  std::optional<int> proving_length_;
  ProgressClock::time_point cube_start_;
  // Tables: the part done of each table reported, and the last one that was being computed.
  std::map<std::string, double> tables_;
  std::string computing_;
  std::thread thread_;
};

}  // namespace quorvel_cli

#endif  // QUORVEL_CLI_PROGRESS_H
