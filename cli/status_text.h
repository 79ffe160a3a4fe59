// The texts of the command line's status line (a batch's cubes, the tables being built, the
// length a shortest-answer search is proving) and what to write to a terminal to show, replace
// or take away that line. No clock, no thread, no terminal: progress.h draws them.
#ifndef QUORVEL_CLI_STATUS_TEXT_H
#define QUORVEL_CLI_STATUS_TEXT_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel_cli {

// "0:07", "12:34", "1:02:03" (whole seconds, rounded down).
std::string format_duration(double seconds);
// Per-second rates: one decimal below 10, whole numbers above.
std::string format_rate(double per_second);

struct BatchStatus {
  std::uint64_t answered = 0;  // cubes whose line is written, refusals included
  std::uint64_t refused = 0;
  std::optional<double> done;  // the part of the input answered, when its size is known
  double rate = 0;             // cubes per second, lately
  double elapsed = 0;          // seconds
  std::optional<double> left;  // seconds, estimated
  bool loading_tables = false;
  bool speed_tables_building = false;
  bool final = false;  // the summary left on the screen at the end
};
std::string batch_status_line(const BatchStatus& status, std::size_t width);

struct TablesStatus {
  int ready = 0;  // tables in place, of total
  int total = 0;
  double done = 0;            // the part of the whole work done
  std::string computing;      // the table being computed now, if any
  double computing_done = 0;  // its part done
  double elapsed = 0;
  bool final = false;  // the summary left on the screen at the end
};
std::string tables_status_line(const TablesStatus& status, std::size_t width);

// The shortest-answer search's status: "proving 17 moves: 12 s" (whole seconds of the cube's
// search).
std::string proving_status(int length, double seconds);

// The bar and its percentage ("[####......]  40%"), then the fields, two blanks apart, cut to
// width: the bar narrows first, then goes, then the text is cut.
std::string compose_status(std::optional<double> done, const std::string& fields,
                           std::size_t width);

// What to write to the terminal to change the status line it shows.
class StatusLine {
 public:
  // The columns the line may use from now on (texts shown are no wider). A terminal made
  // narrower keeps only what fits of the line shown: blanks written past the new width would
  // wrap onto a line of their own and leave the old line behind.
  void set_width(std::size_t columns) { width_ = columns; }
  // Replaces the line shown by text: a carriage return, the text, and blanks over the rest of
  // the old text (with the cursor moved back over them).
  std::string show(std::string_view text);
  // Takes the line away: blanks over it, the cursor back at the start. Empty when none is shown.
  std::string clear();
  // Shows text for good: it stays on the screen, and the cursor goes to the next line.
  std::string finish(std::string_view text);
  bool shown() const { return shown_ != 0; }
  // Columns of the line shown now (0: none), within the width.
  std::size_t columns() const { return std::min(shown_, width_); }

 private:
  std::size_t shown_ = 0;  // columns of the line shown now
  std::size_t width_ = static_cast<std::size_t>(-1);
};

}  // namespace quorvel_cli

#endif  // QUORVEL_CLI_STATUS_TEXT_H
