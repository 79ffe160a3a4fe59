// End-to-end tests of quorvel-solve's progress status: the real program with standard error on
// a pseudo-terminal (what a person at a terminal sees), and the same work with standard error
// in a file (what a script sees).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "cube_testing.h"
#include "scramble.h"
#include "temp_files.h"
#include "terminal_screen.h"

namespace {

using namespace std::chrono_literals;
using process::lines_of;

constexpr std::chrono::seconds kRunTimeout{QUORVEL_CLI_RUN_TIMEOUT};

struct TerminalRun {
  int status = -1;
  int signal = 0;  // the signal that ended the program, if one did
  bool timed_out = false;
  std::string out;       // standard output (a file, or the terminal's bytes too)
  std::string terminal;  // every byte the terminal received
};

// Runs quorvel-solve with standard error on a pseudo-terminal 100 columns wide, standard output
// in a file (or on the same terminal), and standard input a pipe that gets the lines one at a
// time, `pause` apart, like the output of a slow program. With interrupt_after, the terminal is
// the program's controlling terminal, and Ctrl+C is typed on it after that many lines, once a
// status is on the screen (or the text interrupt_once is).
TerminalRun run_on_terminal(const std::vector<std::string>& args,
                            const std::vector<std::string>& lines, std::chrono::milliseconds pause,
                            bool output_on_terminal = false,
                            std::size_t interrupt_after = static_cast<std::size_t>(-1),
                            const std::string& interrupt_once = "") {
  TerminalRun result;
  signal(SIGPIPE, SIG_IGN);  // a program that ends early must not end the test with it
  int master = -1, slave = -1;
  winsize size{};
  size.ws_row = 30;
  size.ws_col = 100;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    ADD_FAILURE() << "cannot open a pseudo-terminal";
    return result;
  }
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(slave, F_SETFD, FD_CLOEXEC);
  int input[2];
  if (pipe2(input, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "cannot make a pipe";
    return result;
  }
  const std::string out_path = temp_files::temp_dir() + "/stdout";

  std::vector<std::string> argv_text = {QUORVEL_SOLVE_BIN};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], 0);
  if (output_on_terminal) {
    posix_spawn_file_actions_adddup2(&actions, slave, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
  }
  const bool interrupt = interrupt_after < lines.size();
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (interrupt) {
    // A session of its own, in which opening the terminal makes it the controlling one: the
    // terminal then echoes Ctrl+C and sends the program SIGINT, as at a shell.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_addopen(&actions, 2, ptsname(master), O_RDWR, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, slave, 2);
  }
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(input[0]);
  close(slave);
  if (spawned != 0) {
    close(input[1]);
    close(master);
    ADD_FAILURE() << "cannot start " << argv_text[0];
    return result;
  }

  // The terminal is read all along, so the program never waits for a full one.
  std::atomic<bool> status_shown{false};
  std::thread reader([&] {
    char buffer[4096];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) {
      const std::size_t from = result.terminal.size() < 16 ? 0 : result.terminal.size() - 16;
      result.terminal.append(buffer, static_cast<std::size_t>(n));
      if (interrupt_once.empty()) {
        for (const char* status : {" cubes/s  ", "\rproving "})
          if (result.terminal.find(status, from) != std::string::npos) status_shown = true;
      } else if (result.terminal.find(interrupt_once, from) != std::string::npos) {
        status_shown = true;
      }
    }
  });
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i == interrupt_after) {
      // Ctrl+C is typed once a status (a batch's or a proof's) is on the screen: a slow build (a
      // loaded machine, a sanitizer build) may still be preparing the tables when the lines are in.
      const auto give_up = std::chrono::steady_clock::now() + kRunTimeout / 2;
      while (!status_shown && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(10ms);
      if (write(master, "\x03", 1) != 1) ADD_FAILURE() << "cannot type Ctrl+C";
      break;
    }
    const std::string text = lines[i] + "\n";
    if (write(input[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) break;
    std::this_thread::sleep_for(pause);
  }
  close(input[1]);

  const auto deadline = std::chrono::steady_clock::now() + kRunTimeout;
  int wstatus = 0;
  while (waitpid(pid, &wstatus, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
      result.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(10ms);
  }
  reader.join();  // the terminal reads as closed once the program and its descriptors are gone
  close(master);
  if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
  if (!output_on_terminal) result.out = temp_files::read_file(out_path);
  EXPECT_FALSE(result.timed_out) << "quorvel-solve killed after " << kRunTimeout.count() << " s";
  return result;
}

bool starts_with(const std::string& text, const std::string& start) {
  return text.rfind(start, 0) == 0;
}

// A line the program or its tables print on their own: a message, or the table builder's steps.
bool is_message(const std::string& line) {
  return starts_with(line, "quorvel-solve: ") || starts_with(line, "Cache table ") || line == "1" ||
         line == "2" || line == "3";
}

// Thirty random cubes with two lines that are not cubes among them, and the reasons the program
// gives for those two.
struct Batch {
  std::vector<std::string> lines;
  std::string reasons;
};
Batch mixed_batch() {
  Batch b;
  std::mt19937_64 rng(14);
  for (int i = 1; i <= 32; ++i) {
    if (i == 5 || i == 20) {
      b.lines.push_back("not a cube");
      b.reasons +=
          "quorvel-solve: line " + std::to_string(i) + ": expected exactly 54 letters, got 10\n";
    } else {
      b.lines.push_back(random_facelets(rng));
    }
  }
  return b;
}

void expect_answers(const Batch& b, const std::string& out) {
  const auto answers = lines_of(out);
  ASSERT_EQ(answers.size(), b.lines.size()) << out;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    if (b.lines[i] == "not a cube") {
      EXPECT_EQ(answers[i], "") << "line " << i + 1;
    } else {
      EXPECT_EQ(cube_testing::apply_moves(b.lines[i], answers[i]), cube_testing::kSolved)
          << "line " << i + 1;
    }
  }
}

// A batch that comes in slowly from a pipe, with a cold cache: the status appears after a
// second and is redrawn, yet what stays on the screen is each message, table step and reason on
// a line of its own, then one summary.
TEST(ProgressOnTerminal, BatchShowsItsStatusAndLeavesEveryOtherLineWhole) {
  const std::string cache = temp_files::temp_dir() + "/cache";
  const Batch b = mixed_batch();
  const TerminalRun r = run_on_terminal({"-c", cache, "--plain", "-j", "2"}, b.lines, 80ms);
  EXPECT_EQ(r.status, 1);  // two lines were refused
  expect_answers(b, r.out);
  // The status while it ran: counts and a rate, no total (a pipe has no size).
  EXPECT_NE(r.terminal.find(" cubes/s  "), std::string::npos) << r.terminal;
  EXPECT_EQ(r.terminal.find("%  "), std::string::npos) << r.terminal;

  const auto screen = terminal_screen::lines(r.terminal);
  ASSERT_FALSE(screen.empty()) << r.terminal;
  for (std::size_t i = 0; i + 1 < screen.size(); ++i)
    EXPECT_TRUE(is_message(screen[i])) << "line " << i + 1 << ": '" << screen[i] << "'";
  EXPECT_TRUE(starts_with(screen.back(), "32 cubes (2 refused) in ")) << screen.back();
  std::string reasons;
  for (const std::string& line : screen)
    if (starts_with(line, "quorvel-solve: line ")) reasons += line + "\n";
  EXPECT_EQ(reasons, b.reasons);
  for (const char* step : {"1", "2", "3"})
    EXPECT_NE(std::find(screen.begin(), screen.end(), step), screen.end()) << step;
}

// Ctrl+C while the status is shown: the terminal echoes "^C" after it, and the program takes the
// status away (the "^C" with it) before it ends as SIGINT ends it, so that what comes next
// starts on a clean line.
TEST(ProgressOnTerminal, CtrlCTakesTheStatusAway) {
  const std::string cache = temp_files::temp_dir() + "/cache";
  const Batch b = mixed_batch();
  const TerminalRun r =
      run_on_terminal({"-c", cache, "--plain", "-j", "2"}, b.lines, 80ms, false, 25);
  EXPECT_EQ(r.signal, SIGINT);
  const auto echo = r.terminal.find("^C");
  ASSERT_NE(echo, std::string::npos) << r.terminal;
  EXPECT_NE(r.terminal.rfind(" cubes/s  ", echo), std::string::npos) << r.terminal;
  const auto screen = terminal_screen::lines(r.terminal);
  for (std::size_t i = 0; i < screen.size(); ++i)
    EXPECT_TRUE(is_message(screen[i])) << "line " << i + 1 << ": '" << screen[i] << "'";
}

// The same batch with standard error in a file: only the answers and the reasons, as before
// there was a status; and --no-progress keeps a terminal just as quiet.
TEST(ProgressOnTerminal, RedirectedOrSwitchedOffItWritesOnlyAnswersAndReasons) {
  const std::string cache = temp_files::temp_dir() + "/cache";
  const Batch b = mixed_batch();
  std::string input;
  for (const std::string& line : b.lines) input += line + "\n";
  const std::vector<std::string> args = {QUORVEL_SOLVE_BIN, "-c", cache, "--plain", "-j", "2"};
  process::run(args, input, kRunTimeout);  // builds the tables: their messages come and go
  const process::Result redirected = process::run(args, input, kRunTimeout);
  EXPECT_EQ(redirected.status, 1);
  expect_answers(b, redirected.out);
  EXPECT_EQ(redirected.err, b.reasons);

  const TerminalRun quiet =
      run_on_terminal({"-c", cache, "--plain", "-j", "2", "--no-progress"}, b.lines, 50ms);
  EXPECT_EQ(quiet.out, redirected.out);
  EXPECT_EQ(terminal_screen::lines(quiet.terminal), lines_of(b.reasons)) << quiet.terminal;
}

// Answers written to the terminal the status would share: they show the progress themselves,
// and no status is drawn between them.
TEST(ProgressOnTerminal, AnswersOnTheSameTerminalGetNoStatus) {
  const std::string cache = temp_files::temp_dir() + "/cache";
  const Batch b = mixed_batch();
  const TerminalRun r = run_on_terminal({"-c", cache, "--plain", "-j", "2"}, b.lines, 50ms, true);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.terminal.find("cubes/s"), std::string::npos) << r.terminal;
  EXPECT_EQ(r.terminal.find(" in 0:"), std::string::npos) << r.terminal;
}

// --build-tables from nothing: the status counts the tables and names the one being computed;
// the specified "1", "2", "3" steps, the cache messages and the closing message keep lines of
// their own, and the summary comes before the closing message.
TEST(ProgressOnTerminal, BuildTablesCountsTheTables) {
  const std::string cache = temp_files::temp_dir() + "/cache";
  const TerminalRun r = run_on_terminal({"-c", cache, "--build-tables"}, {}, 0ms);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.terminal.find("/16 tables  "), std::string::npos) << r.terminal;
  EXPECT_NE(r.terminal.find("Phase1_FlipSliceTwist_Dist3 "), std::string::npos) << r.terminal;

  const auto screen = terminal_screen::lines(r.terminal);
  ASSERT_GE(screen.size(), 2u) << r.terminal;
  EXPECT_EQ(screen.back(), "quorvel-solve: every table is ready in " + cache);
  EXPECT_TRUE(starts_with(screen[screen.size() - 2], "16/16 tables in "))
      << screen[screen.size() - 2];
  for (std::size_t i = 0; i + 2 < screen.size(); ++i)
    EXPECT_TRUE(is_message(screen[i])) << "line " << i + 1 << ": '" << screen[i] << "'";
  for (const char* step : {"1", "2", "3"})
    EXPECT_EQ(std::count(screen.begin(), screen.end(), step), 1) << step;
}

// --optimal on a terminal: while a cube's shortest answer is searched, the status says the length
// being proven and the time; it is taken away before the answer (written to the same terminal
// here) and at the end, and on Ctrl+C. The superflip's proof takes minutes without the large
// table, so the status is watched while it runs; a time limit of 0 ends a proof at its start.
TEST(ProgressOnTerminal, OptimalSaysTheLengthBeingProven) {
  const std::string cache = temp_files::temp_dir() + "/cache";
  const process::Result built =
      process::run({QUORVEL_SOLVE_BIN, "-c", cache, "--build-tables"}, "", kRunTimeout);
  ASSERT_EQ(built.status, 0) << built.err;
  const std::string hard = cube_testing::apply_moves(
      cube_testing::kSolved, "R' F2 L2 D R' U2 R B L D F' B2 D' F2 D' R2 F2 U' R2 L2");

  const TerminalRun limited = run_on_terminal({"-c", cache, "-O", "-t", "0", hard}, {}, 0ms, true);
  EXPECT_EQ(limited.status, 0);
  // What stays on the screen: that the large table is not there, the answer and the note on
  // what was proven, nothing of the status.
  const auto screen = terminal_screen::lines(limited.terminal);
  ASSERT_EQ(screen.size(), 3u) << limited.terminal;
  EXPECT_TRUE(starts_with(screen[0], "quorvel-solve: the optimal table is not built")) << screen[0];
  EXPECT_TRUE(starts_with(screen[1], "quorvel-solve: argument 1: not proven shortest: "))
      << screen[1];
  EXPECT_EQ(cube_testing::apply_moves(hard, screen[2]), cube_testing::kSolved) << screen[2];

  // Ctrl+C once the status has counted two seconds of the superflip's proof.
  const std::string superflip = "UBULURUFURURFRBRDRFUFLFRFDFDFDLDRDBDLULBLFLDLBUBRBLBDB";
  const TerminalRun stopped =
      run_on_terminal({"-c", cache, "-O", superflip}, {"", ""}, 0ms, false, 1, " moves: 2 s");
  EXPECT_EQ(stopped.signal, SIGINT);
  const auto echo = stopped.terminal.find("^C");
  ASSERT_NE(echo, std::string::npos) << stopped.terminal;
  const auto status = stopped.terminal.rfind("\rproving ", echo);
  ASSERT_NE(status, std::string::npos) << stopped.terminal;
  EXPECT_TRUE(
      starts_with(stopped.terminal.substr(stopped.terminal.find("\rproving ")), "\rproving 1"))
      << stopped.terminal;
  EXPECT_NE(stopped.terminal.find(" moves: 2 s"), std::string::npos) << stopped.terminal;
  EXPECT_TRUE(terminal_screen::lines(stopped.terminal).empty()) << stopped.terminal;
}

}  // namespace
