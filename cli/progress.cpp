#include "progress.h"

#include <quorvel/search.h>
#include <quorvel/system.h>
#include <quorvel/tables.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <iterator>
#include <system_error>

#include "terminal.h"

namespace quorvel_cli {

namespace {

// Columns the status may use: one less than the terminal's width, so that it never reaches the
// last column (where some terminals wrap at once and '\r' would no longer reach its start).
std::size_t usable_columns(int fd) {
  return std::max<std::size_t>(terminal_columns(fd), 2) - 1;
}

// The share of the whole build each table takes, as the table registry gives it: the twelve
// search tables take well under a second together, the speed tables several seconds (the
// phase-1 distances about half of all). The bar moves with the work, not with the count of
// tables.
double table_weight(std::string_view name) {
  for (const TableShare& t : search_and_speed_tables())
    if (name == t.name) return t.weight;
  return 0;
}

}  // namespace

Terminals current_terminals() {
  Terminals t;
  t.error_is_terminal = is_terminal(STDERR_FILENO);
  t.input_is_terminal = is_terminal(STDIN_FILENO);
  t.output_on_error_terminal = same_terminal(STDOUT_FILENO, STDERR_FILENO);
  return t;
}

ProgressKind progress_kind(const Options& options, const Terminals& terminals) {
  if (!options.progress || !terminals.error_is_terminal) return ProgressKind::None;
  if (options.help || options.version || options.random_count || options.bench)
    return ProgressKind::None;
  if (options.build_tables) return ProgressKind::Tables;
  // A shortest-answer search takes long for every cube, also for one on the command line or
  // one whose answer goes to this terminal (the status is taken away before each answer); a
  // cube typed at the terminal would be typed onto the status.
  if (options.optimal)
    return options.cubes.empty() && terminals.input_is_terminal ? ProgressKind::None
                                                                : ProgressKind::Optimal;
  if (!options.cubes.empty() || terminals.input_is_terminal || terminals.output_on_error_terminal)
    return ProgressKind::None;
  return ProgressKind::Batch;
}

RedrawPacer::RedrawPacer(ProgressClock::time_point start, ProgressClock::duration delay,
                         ProgressClock::duration interval)
    : first_(start + delay), interval_(interval) {}

bool RedrawPacer::due(ProgressClock::time_point now) {
  if (now < first_) return false;
  if (last_ && now < *last_ + interval_) return false;
  last_ = now;
  return true;
}

void RateMeter::add(ProgressClock::time_point now, double value) {
  samples_.emplace_back(now, value);
  // Keep one sample at least a window old, so the rate always spans a whole window.
  while (samples_.size() > 2 && samples_[1].first <= now - window_) samples_.pop_front();
}

std::optional<double> RateMeter::rate() const {
  if (samples_.size() < 2) return std::nullopt;
  const auto& [t0, v0] = samples_.front();
  const auto& [t1, v1] = samples_.back();
  const double seconds = std::chrono::duration<double>(t1 - t0).count();
  if (seconds <= 0) return std::nullopt;
  return (v1 - v0) / seconds;
}

namespace {

// The display that receives the table builders' reports (they carry no context).
std::atomic<ProgressDisplay*> tableDisplay{nullptr};

// What Ctrl+C has to take away: the terminal echoes "^C" after the status line, and the program
// ends before it could draw again. With no status shown the "^C" stands alone at the start of a
// line (every other line is written whole), and is taken away all the same. The signal handler
// reads only these.
constexpr std::size_t kEchoColumns = 2;  // "^C"
std::atomic<int> interruptFd{-1};
std::atomic<std::size_t> interruptColumns{kEchoColumns};  // of the status shown now, "^C" included
std::atomic<std::size_t> interruptWidth{0};

}  // namespace

void ProgressDisplay::on_interrupt(int signal) {
  const int fd = interruptFd.load();
  const std::size_t columns = std::min(interruptColumns.load(), interruptWidth.load());
  if (fd >= 0 && columns > 0) {
    static constexpr auto kBlanks = [] {
      std::array<char, 64> blanks{};
      blanks.fill(' ');
      return blanks;
    }();
    [[maybe_unused]] long ignored = platform::write_some(fd, "\r", 1);
    for (std::size_t left = columns; left > 0;) {
      const std::size_t n = std::min(left, kBlanks.size());
      if (platform::write_some(fd, kBlanks.data(), n) <= 0) break;
      left -= n;
    }
    ignored = platform::write_some(fd, "\r", 1);
  }
  // Then end as the signal would have ended the program.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void ProgressDisplay::note_line_shown() {
  const std::size_t width = usable_columns(fd_);
  interruptColumns.store(line_.shown() ? line_.columns() + kEchoColumns : kEchoColumns);
  interruptWidth.store(width);
}

ProgressDisplay::ProgressDisplay(ProgressKind kind, int fd)
    : kind_(kind), fd_(fd), start_(ProgressClock::now()), pacer_(start_, kDelay, kMinInterval) {
  interruptFd.store(fd_);
  note_line_shown();
  std::signal(SIGINT, on_interrupt);
  try {
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    // Out of threads: the work goes on without its status line.
  }
}

ProgressDisplay::~ProgressDisplay() {
  finish();
  if (tableDisplay.load() == this) {
    set_table_progress_observer(nullptr);
    tableDisplay.store(nullptr);
  }
}

void ProgressDisplay::set_input(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
  const off_t at = lseek(fd, 0, SEEK_CUR);
  const off_t from = at < 0 ? 0 : at;
  std::lock_guard lock(mutex_);
  if (st.st_size > from) input_size_ = static_cast<std::uint64_t>(st.st_size - from);
}

void ProgressDisplay::answered(std::uint64_t cubes, std::uint64_t refused,
                               std::uint64_t input_bytes) {
  std::lock_guard lock(mutex_);
  cubes_ = cubes;
  refused_ = refused;
  input_bytes_ = input_bytes;
}

void ProgressDisplay::on_table(const char* name, double done) {
  ProgressDisplay* self = tableDisplay.load();
  if (self == nullptr) return;
  std::lock_guard lock(self->mutex_);
  double& part = self->tables_[name];
  part = std::max(part, done);
  if (done < 1) {
    self->computing_ = name;
  } else if (self->computing_ == name) {
    self->computing_.clear();
  }
}

void ProgressDisplay::follow_tables() {
  tableDisplay.store(this);
  set_table_progress_observer(on_table);
}

void ProgressDisplay::message(std::string_view bytes) {
  std::lock_guard lock(mutex_);
  line_.set_width(usable_columns(fd_));
  put(line_.clear());
  note_line_shown();
  put(bytes);
  if (!bytes.empty()) at_line_start_ = bytes.back() == '\n';
}

std::unique_lock<std::recursive_mutex> ProgressDisplay::hold() {
  // The other kinds never draw where the answers go: a stalled standard output must not stop
  // their redraws.
  if (kind_ != ProgressKind::Optimal) return {};
  std::unique_lock lock(mutex_);
  line_.set_width(usable_columns(fd_));
  put(line_.clear());
  note_line_shown();
  return lock;
}

void ProgressDisplay::proving(std::string label, int length, double seconds) {
  std::lock_guard lock(mutex_);
  cube_label_ = std::move(label);
  proving_length_ = length;
  cube_start_ = ProgressClock::now() - std::chrono::duration_cast<ProgressClock::duration>(
                                           std::chrono::duration<double>(seconds));
}

void ProgressDisplay::proved() {
  std::lock_guard lock(mutex_);
  proving_length_.reset();
  line_.set_width(usable_columns(fd_));
  put(line_.clear());
  note_line_shown();
}

void ProgressDisplay::put(std::string_view bytes) {
  while (!bytes.empty()) {
    const long n = platform::write_some(fd_, bytes.data(), bytes.size());
    if (n <= 0) return;  // a terminal that went away: nothing more to show
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::string ProgressDisplay::status_text(ProgressClock::time_point now, bool final) {
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  const std::size_t width = usable_columns(fd_);
  if (kind_ == ProgressKind::Optimal) {
    // A search shorter than the delay shows nothing, nor the time between searches.
    if (final || !proving_length_ || now - cube_start_ < kDelay) return "";
    return compose_status(
        std::nullopt,
        cube_label_ + proving_status(*proving_length_,
                                     std::chrono::duration<double>(now - cube_start_).count()),
        width);
  }
  if (kind_ == ProgressKind::Tables) {
    TablesStatus s;
    double all = 0;
    for (const TableShare& t : search_and_speed_tables()) all += t.weight;
    s.total = static_cast<int>(search_and_speed_tables().size());
    double sum = 0;
    for (const auto& [name, part] : tables_) {
      sum += table_weight(name) * std::min(part, 1.0);
      if (part >= 1) ++s.ready;
    }
    s.done = sum / all;
    s.computing = computing_;
    if (!computing_.empty()) s.computing_done = tables_[computing_];
    s.elapsed = elapsed;
    s.final = final;
    return tables_status_line(s, width);
  }
  BatchStatus s;
  s.answered = cubes_;
  s.refused = refused_;
  s.elapsed = elapsed;
  s.final = final;
  s.loading_tables = !search_tables_ready();
  s.speed_tables_building = speed_tables_building();
  cube_rate_.add(now, static_cast<double>(cubes_));
  if (final) {
    s.rate = elapsed > 0 ? static_cast<double>(cubes_) / elapsed : 0;
  } else {
    s.rate = cube_rate_.rate().value_or(0);
  }
  if (input_size_) {
    s.done = static_cast<double>(input_bytes_) / static_cast<double>(*input_size_);
    input_rate_.add(now, static_cast<double>(input_bytes_));
    const std::optional<double> bytes_per_second = input_rate_.rate();
    if (bytes_per_second && *bytes_per_second > 0 && input_bytes_ < *input_size_)
      s.left = static_cast<double>(*input_size_ - input_bytes_) / *bytes_per_second;
  }
  return batch_status_line(s, width);
}

void ProgressDisplay::run() {
  std::unique_lock lock(mutex_);
  while (!finished_) {
    wake_.wait_for(lock, kTick);
    if (finished_ || !at_line_start_) continue;
    const auto now = ProgressClock::now();
    if (!pacer_.due(now)) continue;
    const std::string text = status_text(now, false);
    line_.set_width(usable_columns(fd_));
    if (text.empty()) {
      put(line_.clear());
    } else {
      put(line_.show(text));
      ever_shown_ = true;
    }
    note_line_shown();
  }
}

void ProgressDisplay::finish() {
  {
    std::lock_guard lock(mutex_);
    if (finished_) return;
    finished_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  std::lock_guard lock(mutex_);
  if (!ever_shown_) return;
  if (kind_ == ProgressKind::Optimal) {
    // Nothing is left on the screen: the answers are the summary.
    line_.set_width(usable_columns(fd_));
    put(line_.clear());
    note_line_shown();
    return;
  }
  if (!at_line_start_) put("\n");
  const std::string text = status_text(ProgressClock::now(), true);
  line_.set_width(usable_columns(fd_));
  put(line_.finish(text));
  note_line_shown();
  at_line_start_ = true;
}

}  // namespace quorvel_cli
