// In-process tests of quorvel-solve's progress display: when it is shown, what its status says,
// how it is drawn and redrawn, and that other lines for the terminal pass through it whole.
#include "progress.h"

#include <gtest/gtest.h>
#include <unistd.h>
#ifndef _WIN32
#include <poll.h>
#endif

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "terminal_screen.h"

namespace {

using namespace std::chrono_literals;
using quorvel_cli::Options;
using quorvel_cli::ProgressKind;
using quorvel_cli::Terminals;

// One row of the table below. The three flags of Terminals stand for standard error, standard
// input and standard output, in that order, as the rows show: {true, true, false} is cubes typed
// at the terminal with the answers redirected.
struct KindCase {
  const char* name;
  // Applied to a default Options, so a row spells out just what differs from the defaults. It is a
  // plain function pointer, so the lambdas in the table can't capture anything.
  void (*change)(Options&);
  Terminals terminals;
  ProgressKind expected;
};

// Standard error on a terminal, standard input and output redirected: a batch from a file.
constexpr Terminals kFileBatch{true, false, false};

// A display needs standard error on a terminal and progress left on. A plain batch also needs the
// other two streams off the terminal. Table building is shown even with all three on one terminal,
// and a proof gives way when its cubes would be typed there, but not when the cube is an argument.
TEST(ProgressKind, ShownOnlyWhereSomeoneWatchesAndNothingElseIsDisturbed) {
  const std::vector<KindCase> cases = {
      {"batch from a file, answers to a file", [](Options&) {}, kFileBatch, ProgressKind::Batch},
      {"standard error redirected", [](Options&) {}, {false, false, false}, ProgressKind::None},
      {"--no-progress", [](Options& o) { o.progress = false; }, kFileBatch, ProgressKind::None},
      {"answers on the same terminal", [](Options&) {}, {true, false, true}, ProgressKind::None},
      {"cubes typed at the terminal", [](Options&) {}, {true, true, false}, ProgressKind::None},
      {"cubes as arguments", [](Options& o) { o.cubes = {"X"}; }, kFileBatch, ProgressKind::None},
      {"--build-tables", [](Options& o) { o.build_tables = true; }, kFileBatch,
       ProgressKind::Tables},
      {"--build-tables, all on one terminal",
       [](Options& o) { o.build_tables = true; },
       {true, true, true},
       ProgressKind::Tables},
      {"--build-tables, standard error redirected",
       [](Options& o) { o.build_tables = true; },
       {false, true, true},
       ProgressKind::None},
      {"--build-tables --no-progress",
       [](Options& o) { o.build_tables = true, o.progress = false; }, kFileBatch,
       ProgressKind::None},
      {"--optimal, a cube argument, all on one terminal",
       [](Options& o) { o.optimal = true, o.cubes = {"X"}; },
       {true, true, true},
       ProgressKind::Optimal},
      {"--optimal, batch from a file", [](Options& o) { o.optimal = true; }, kFileBatch,
       ProgressKind::Optimal},
      {"--optimal, cubes typed at the terminal",
       [](Options& o) { o.optimal = true; },
       {true, true, true},
       ProgressKind::None},
      {"--optimal, standard error redirected",
       [](Options& o) { o.optimal = true, o.cubes = {"X"}; },
       {false, true, true},
       ProgressKind::None},
      {"--optimal --no-progress",
       [](Options& o) { o.optimal = true, o.progress = false, o.cubes = {"X"}; }, kFileBatch,
       ProgressKind::None},
      {"--bench", [](Options& o) { o.bench = true; }, kFileBatch, ProgressKind::None},
      {"--random", [](Options& o) { o.random_count = 5; }, kFileBatch, ProgressKind::None},
      {"--help", [](Options& o) { o.help = true; }, kFileBatch, ProgressKind::None},
  };
  // Options is built anew for each row; a shared one would carry a flag such as build_tables into
  // the rows after it.
  for (const KindCase& c : cases) {
    Options options;
    c.change(options);
    EXPECT_EQ(quorvel_cli::progress_kind(options, c.terminals), c.expected) << c.name;
  }
}

// Durations drop the fraction (7.9 gives 0:07), gain an hours field from 3600 s (3723 = 3600 +
// 2*60 + 3 gives 1:02:03) and count a negative time as zero.
TEST(ProgressFormat, DurationsAndRates) {
  const std::vector<std::pair<double, std::string>> durations = {
      {0, "0:00"},       {7.9, "0:07"},         {65, "1:05"}, {754, "12:34"},
      {3723, "1:02:03"}, {360000, "100:00:00"}, {-3, "0:00"},
  };
  for (const auto& [seconds, text] : durations)
    EXPECT_EQ(quorvel_cli::format_duration(seconds), text) << seconds;
  // Rates keep one decimal below ten. 9.96 would round to 10.0 at one decimal, so it is already
  // written as 10, while 9.94 stays 9.9.
  const std::vector<std::pair<double, std::string>> rates = {
      {0, "0.0"}, {0.44, "0.4"}, {3.4, "3.4"}, {9.94, "9.9"}, {9.96, "10"}, {991.4, "991"},
  };
  for (const auto& [rate, text] : rates) EXPECT_EQ(quorvel_cli::format_rate(rate), text) << rate;
}

// The full line takes 37 columns: 20 cells, 2 brackets, a space, 4 for the right-aligned
// percentage, 2 spaces and 8 for the text. Each column less costs one cell, down to 10 cells at
// 27; at 26 the bar goes altogether, and below 13 the text itself is cut.
TEST(ProgressFormat, BarNarrowsThenGoesThenTheTextIsCut) {
  struct Case {
    std::size_t width;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {80, "[########............]  40%  12 cubes"},
      {37, "[########............]  40%  12 cubes"},
      {36, "[#######............]  40%  12 cubes"},  // 19 cells
      {27, "[####......]  40%  12 cubes"},           // 10 cells, the least
      {26, "40%  12 cubes"},
      {8, "40%  12 "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(quorvel_cli::compose_status(0.4, "12 cubes", c.width), c.expected) << c.width;
  EXPECT_EQ(quorvel_cli::compose_status(1.0, "x", 80), "[####################] 100%  x");
  // Cells and percentage both round down: 0.999 of 20 cells is 19.98, drawn as 19, beside 99%. So
  // a full bar and 100% are not shown before the work is done.
  EXPECT_EQ(quorvel_cli::compose_status(0.999, "x", 80), "[###################.]  99%  x");
  // With no known fraction there is neither bar nor percentage, just the text, cut to the width.
  EXPECT_EQ(quorvel_cli::compose_status(std::nullopt, "12 cubes  3.0 cubes/s", 8), "12 cubes");
}

// The count includes the refused cubes, and the summary ignores the fraction and the estimate even
// when they are set, as in the last row. The width of 200 is large enough that nothing is cut
// here.
TEST(ProgressFormat, BatchStatus) {
  using quorvel_cli::BatchStatus;
  struct Case {
    const char* name;
    BatchStatus status;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"input of known size",
       {2517, 0, 0.12, 991.4, 2.6, 17.9, false, false, false},
       "[##..................]  12%  2517 cubes  991 cubes/s  0:02 elapsed  about 0:17 left"},
      {"from a pipe, one refused",
       {1, 1, std::nullopt, 3.4, 75, std::nullopt, false, false, false},
       "1 cube (1 refused)  3.4 cubes/s  1:15 elapsed"},
      {"tables being prepared",
       {0, 0, std::nullopt, 0, 1.5, std::nullopt, true, false, false},
       "preparing the search tables  0:01 elapsed"},
      {"speed tables on their way",
       {40, 0, std::nullopt, 20, 2, std::nullopt, false, true, false},
       "40 cubes  20 cubes/s  0:02 elapsed  (speed tables building)"},
      {"no estimate from the slow pace before the speed tables",
       {40, 0, 0.01, 3, 9, 5000, false, true, false},
       "[....................]   1%  40 cubes  3.0 cubes/s  0:09 elapsed  (speed tables building)"},
      {"the summary left at the end",
       {20006, 6, 0.9, 921.2, 21.7, 1.0, false, false, true},
       "20006 cubes (6 refused) in 0:21, 921 cubes/s"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(quorvel_cli::batch_status_line(c.status, 200), c.expected) << c.name;
}

// The bar follows done, not the table count: 13 of 16 would be 81%, yet 0.5 draws 10 cells and
// 50%.
TEST(ProgressFormat, TablesStatus) {
  quorvel_cli::TablesStatus s;
  s.ready = 13;
  s.total = 16;
  s.done = 0.5;
  s.computing = "Phase2_CornerUDEdge_Near";
  s.computing_done = 0.364;
  s.elapsed = 3.2;
  EXPECT_EQ(
      quorvel_cli::tables_status_line(s, 200),
      "[##########..........]  50%  13/16 tables  Phase2_CornerUDEdge_Near 36%  0:03 elapsed");
  // An empty name takes its percentage away too, though computing_done still holds 0.364.
  s.computing.clear();
  EXPECT_EQ(quorvel_cli::tables_status_line(s, 200),
            "[##########..........]  50%  13/16 tables  0:03 elapsed");
  // done stays at 0.5 here: the final line doesn't use it.
  s.ready = 16;
  s.elapsed = 8.4;
  s.final = true;
  EXPECT_EQ(quorvel_cli::tables_status_line(s, 200), "16/16 tables in 0:08");
}

// StatusLine returns the bytes to write and remembers the length of what it last showed, so its
// results must reach the terminal in the order they were made. The strings are gathered in screen
// and replayed to see what a person would be left with.
TEST(StatusLine, RedrawsInPlaceAndNeverLeavesPiecesOnOtherLines) {
  quorvel_cli::StatusLine line;
  EXPECT_EQ(line.clear(), "");  // nothing shown, nothing to take away
  std::string screen = line.show("40 cubes  20 cubes/s");
  EXPECT_EQ(screen, "\r40 cubes  20 cubes/s");
  const std::string shorter = line.show("41 cubes  9.5 cubes/s");
  EXPECT_EQ(shorter, "\r41 cubes  9.5 cubes/s");
  screen += shorter;
  const std::string shortest = line.show("42 cubes");
  // The old status had 21 characters and the new one has 8, so 13 blanks cover the rest and 13
  // backspaces bring the cursor back to the end of the text.
  EXPECT_EQ(shortest, "\r42 cubes" + std::string(13, ' ') + std::string(13, '\b'));
  screen += shortest;
  EXPECT_EQ(terminal_screen::lines(screen), std::vector<std::string>{"42 cubes"});
  // Another line takes the status away first, and the status comes back below it.
  const std::string cleared = line.clear();
  // 8 blanks, the length of the status now shown; the tail of the longer one before it was already
  // blanked by the last redraw.
  EXPECT_EQ(cleared, std::string("\r").append(8, ' ').append("\r"));
  EXPECT_FALSE(line.shown());
  screen += cleared + "quorvel-solve: line 7: reason\n";
  screen += line.show("43 cubes  21 cubes/s");
  screen += line.finish("43 cubes in 0:02, 21 cubes/s");
  EXPECT_FALSE(line.shown());
  EXPECT_EQ(
      terminal_screen::lines(screen),
      (std::vector<std::string>{"quorvel-solve: line 7: reason", "43 cubes in 0:02, 21 cubes/s"}));
  EXPECT_EQ(screen.back(), '\n');
}

// A terminal made narrower while the status is shown: the redraws stay within the new width
// (blanks over the old line's full length would wrap onto a line of their own, and the next
// redraw would go there, leaving the old status behind). The terminal's last column, which the
// status never writes (some terminals wrap there at once), may keep a character of the old line.
TEST(StatusLine, ATerminalMadeNarrowerKeepsOneStatusLine) {
  quorvel_cli::StatusLine line;
  terminal_screen::Screen screen(100);
  // One less than the screen's 100 columns, which keeps the last column free; 39 goes with 40
  // below in the same way.
  line.set_width(99);
  screen.write("quorvel-solve: line 3: reason\n");
  // 89 characters: they fit in the first width but are more than twice the 40 columns that follow,
  // so the next redraw meets an old status longer than the line.
  screen.write(line.show("[##########..........]  50%  " + std::string(60, 'x')));
  screen.resize(40);
  line.set_width(39);
  screen.write(line.show("41 cubes  9.5 cubes/s"));
  screen.write(line.show("42 cubes  9.6 cubes/s"));
  screen.write(line.clear());
  screen.write("quorvel-solve: line 9: reason\n");
  screen.write(line.show("43 cubes"));
  screen.write(line.finish("43 cubes in 0:05, 8.6 cubes/s"));
  std::vector<std::string> shown = screen.lines();
  for (std::string& text : shown) {
    // Column 40 is left out of the comparison because it may still hold a character of the old
    // status; the blanks that erased the rest are trimmed after it.
    text = text.substr(0, 39);
    while (!text.empty() && text.back() == ' ') text.pop_back();
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"quorvel-solve: line 3: reason",
                                             "quorvel-solve: line 9: reason",
                                             "43 cubes in 0:05, 8.6 cubes/s"}));
}

// The steps share one pacer and must run in order, since a true answer starts the next 200 ms.
// After the one at 1000 ms, 1199 is too early and 1200 is due; the refusals between them don't
// push that back. The times are computed from t0, so the test never sleeps.
TEST(RedrawPacer, WaitsForTheDelayThenThrottles) {
  const auto t0 = quorvel_cli::ProgressClock::now();
  quorvel_cli::RedrawPacer pacer(t0, 1s, 200ms);
  const std::vector<std::pair<std::chrono::milliseconds, bool>> steps = {
      {0ms, false},    {999ms, false}, {1000ms, true},  {1100ms, false},
      {1199ms, false}, {1200ms, true}, {1250ms, false}, {5000ms, true},
  };
  for (const auto& [at, due] : steps) EXPECT_EQ(pacer.due(t0 + at), due) << at.count() << " ms";
}

// The meter is fed running totals, not increments, and has no rate until it holds more than one
// sample.
TEST(RateMeter, FollowsAChangeOfPaceWithinItsWindow) {
  const auto t0 = quorvel_cli::ProgressClock::now();
  quorvel_cli::RateMeter meter(5s);
  meter.add(t0, 0);
  EXPECT_FALSE(meter.rate().has_value());
  double count = 0;
  auto at = t0;
  for (int tick = 0; tick < 40; ++tick) {  // 10 s at 100 cubes per second
    at += 250ms;
    count += 25;
    meter.add(at, count);
  }
  EXPECT_NEAR(*meter.rate(), 100, 1e-6);
  // 6 s is longer than the 5 s window, so the slower samples have dropped out. An average over the
  // whole run would give 3400 / 16 = 212.5 instead of 400.
  for (int tick = 0; tick < 24; ++tick) {  // then 6 s at 400 per second
    at += 250ms;
    count += 100;
    meter.add(at, count);
  }
  EXPECT_NEAR(*meter.rate(), 400, 1e-6);
}

#ifndef _WIN32  // no status on Windows: the display shows nothing there

// The display writing to a pipe: what a terminal would receive.
class Display : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(pipe(fds_), 0); }
  void TearDown() override {
    // -1 marks an end that was never opened or that received() has already closed, so no
    // descriptor is closed twice.
    if (fds_[0] >= 0) close(fds_[0]);
    if (fds_[1] >= 0) close(fds_[1]);
  }
  // Reads what is written until it holds text (or a minute passes: a display that never draws
  // it), keeping every byte read in seen_.
  bool shows(const std::string& text) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // The search covers all of seen_, so text split between two reads is still found, and text
    // that came earlier succeeds at once.
    while (seen_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      pollfd p{fds_[0], POLLIN, 0};
      // Waiting at most 100 ms at a time lets the loop get back to the time limit even when
      // nothing is written.
      if (poll(&p, 1, 100) <= 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds_[0], buffer, sizeof buffer);
      if (n <= 0) return false;
      seen_.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }
  // Everything written, once the writing end is closed.
  std::string received() {
    // The read loop below ends at end of file, which comes once the writing end is closed; with it
    // open, read would block. Call this after the display's last write.
    close(fds_[1]);
    fds_[1] = -1;
    // Bytes taken by shows() are gone from the pipe, so the result starts with them.
    std::string all = seen_;
    char buffer[4096];
    for (ssize_t n; (n = read(fds_[0], buffer, sizeof buffer)) > 0;)
      all.append(buffer, static_cast<std::size_t>(n));
    return all;
  }
  int fds_[2] = {-1, -1};
  std::string seen_;
};

TEST_F(Display, ShortWorkShowsNoStatusAndPassesLinesThroughUnchanged) {
  quorvel_cli::ProgressDisplay display(ProgressKind::Batch, fds_[1]);
  display.message("quorvel-solve: line 1: expected exactly 54 letters, got 3\n");
  display.answered(1, 1, 4);
  // The work ends before a status was drawn, so finish() adds no summary, and the message after it
  // still goes straight through.
  display.finish();
  display.message("after the end\n");
  EXPECT_EQ(received(),
            "quorvel-solve: line 1: expected exactly 54 letters, got 3\nafter the end\n");
}

TEST_F(Display, StatusAppearsAfterTheDelayAndOtherLinesStayWhole) {
  quorvel_cli::ProgressDisplay display(ProgressKind::Batch, fds_[1]);
  display.answered(10, 0, 0);
  // Waiting for this drawing before giving new counts matters: otherwise the first status could be
  // replaced before it was ever drawn.
  ASSERT_TRUE(shows("\r10 cubes  ")) << seen_;
  // A reason written in two pieces, as a caller's buffer may hand it over.
  display.message("quorvel-solve: line 7: ");
  display.message("reason\n");
  // The counts are totals so far: the status goes from 10 to 20, not to 30.
  display.answered(20, 1, 0);
  ASSERT_TRUE(shows("\r20 cubes (1 refused)  ")) << seen_;
  display.finish();
  const std::string all = received();
  EXPECT_NE(all.find("\r10 cubes  "), std::string::npos) << all;
  EXPECT_NE(all.find("\r20 cubes (1 refused)  "), std::string::npos) << all;
  const auto screen = terminal_screen::lines(all);
  // The raw bytes hold both statuses, but on the replayed screen they are overwritten: what stays
  // is the message, joined from its two pieces, and the summary.
  ASSERT_EQ(screen.size(), 2u) << all;
  EXPECT_EQ(screen[0], "quorvel-solve: line 7: reason");
  // Just the start is compared, as the seconds and the rate depend on the machine.
  EXPECT_EQ(screen[1].rfind("20 cubes (1 refused) in 0:", 0), 0u) << screen[1];
  EXPECT_EQ(all.back(), '\n');
}

#endif  // _WIN32

}  // namespace
