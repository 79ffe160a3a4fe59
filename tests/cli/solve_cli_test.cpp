// End-to-end tests of the quorvel-solve binary: each runs the real program with its standard
// input, output and error in files of a temporary directory, under a time limit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <quorvel/search.h>
#include <quorvel/tables.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "child_process.h"
#include "cube_testing.h"
#include "scramble.h"
#include "temp_files.h"
#include "vectors.h"

namespace {

namespace fs = std::filesystem;
using cube_testing::kSolved;

using Outcome = process::Result;
using process::lines_of;

// Every run of the program gets this long (set by the build: longer under the sanitizers); a run
// that takes longer (a deadlock, say) is killed and fails its test at once.
constexpr std::chrono::seconds kRunTimeout{QUORVEL_CLI_RUN_TIMEOUT};

// The program's own lines on standard error; the solver library may add cache messages.
std::string own_lines(const std::string& err) {
  std::string kept;
  for (const auto& line : lines_of(err))
    if (line.rfind("quorvel-solve: ", 0) == 0) kept += line + "\n";
  return kept;
}

class SolveCli : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { dir_ = temp_files::temp_dir(); }

  // Runs quorvel-solve with the arguments and standard input given; adds "-c" with the
  // suite's shared cache directory unless cache is given.
  static Outcome run(std::vector<std::string> args, const std::string& input = "",
                     const std::string& cache = "") {
    std::vector<std::string> argv = {QUORVEL_SOLVE_BIN, "-c",
                                     cache.empty() ? (dir_ / "cache").string() : cache};
    argv.insert(argv.end(), args.begin(), args.end());
    const Outcome result = process::run(argv, input, kRunTimeout);
    EXPECT_FALSE(result.timed_out)
        << "quorvel-solve still running after " << kRunTimeout.count() << " s; killed";
    return result;
  }

  static inline fs::path dir_;
};

TEST_F(SolveCli, EveryReferenceVectorThroughStandardInput) {
  // One run per (max_length, mark_phases) group, all cubes of the group on standard input.
  std::map<std::pair<std::string, std::string>, std::vector<std::vector<std::string>>> groups;
  for (auto& row : vectors::read_tsv("solve.tsv")) {
    ASSERT_GE(row.size(), 4u);
    groups[{row[1], row[2]}].push_back(row);
  }
  ASSERT_FALSE(groups.empty());
  for (const auto& [key, rows] : groups) {
    SCOPED_TRACE("max_length " + key.first + ", mark_phases " + key.second);
    std::vector<std::string> args = {"-n", key.first};
    if (key.second == "0") args.push_back("--no-mark");
    std::string input;
    std::vector<std::string> expected;
    bool any_refused = false;
    for (const auto& row : rows) {
      input += row[0] + "\n";
      std::string answer = row[3] == "null" ? "" : row[3];
      any_refused |= row[3] == "null";
      if (!answer.empty() && answer.back() == ' ') answer.pop_back();
      expected.push_back(answer);
    }
    const Outcome r = run(args, input);
    const auto got = lines_of(r.out);
    ASSERT_EQ(got.size(), expected.size()) << r.err;
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_EQ(got[i], expected[i])
          << "line " << i + 1 << ": " << rows[i][0] << " (" << rows[i].back() << ")";
    EXPECT_EQ(r.status, any_refused ? 1 : 0);
  }
}

TEST_F(SolveCli, ArgumentsAndStandardInputGiveTheSameAnswers) {
  const std::string a = cube_testing::apply_moves(kSolved, "R U R' U'");
  const std::string b = cube_testing::apply_moves(kSolved, "F2 D L'");
  const Outcome by_args = run({a, b});
  EXPECT_EQ(by_args.status, 0) << by_args.err;
  ASSERT_EQ(lines_of(by_args.out).size(), 2u);
  EXPECT_EQ(lines_of(by_args.out)[0], "U R U' R' .");
  EXPECT_EQ(cube_testing::apply_moves(b, lines_of(by_args.out)[1]), kSolved);

  // Surrounding blanks and CRLF endings; no final newline.
  const Outcome by_stdin = run({}, "  " + a + " \t\r\n\t" + b);
  EXPECT_EQ(by_stdin.status, 0) << by_stdin.err;
  EXPECT_EQ(by_stdin.out, by_args.out);
}

TEST_F(SolveCli, RefusalsNameTheInputAndTheReason) {
  std::string twisted = kSolved;
  std::swap(twisted[8], twisted[9]);
  std::swap(twisted[8], twisted[20]);
  const std::string good = cube_testing::apply_moves(kSolved, "U");
  std::string nul_line = kSolved;
  nul_line[3] = '\0';

  // Standard input: line numbers count blank lines too.
  const std::string input = good + "\n\nUUU\n" + twisted + "\n" + nul_line + "\n" +
                            std::string(100'000, 'B') + "\n" + good + "\n";
  const Outcome r = run({}, input);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "U' .\n\n\n\n\n\nU' .\n");
  EXPECT_EQ(own_lines(r.err),
            "quorvel-solve: line 2: the line is blank: no cube to solve\n"
            "quorvel-solve: line 3: expected exactly 54 letters, got 3\n"
            "quorvel-solve: line 4: a corner piece is twisted\n"
            "quorvel-solve: line 5: character byte 0x00 at position 4 is not one of U R F D L B\n"
            "quorvel-solve: line 6: expected exactly 54 letters, got 100000\n");

  // Arguments are numbered among the cubes, options not counted.
  std::string counts = kSolved;
  counts[0] = 'R';
  const Outcome a = run({"-n", "20", good, counts, "--no-mark", "xyz"});
  EXPECT_EQ(a.status, 1);
  EXPECT_EQ(a.out, "U'\n\n\n");
  EXPECT_EQ(own_lines(a.err),
            "quorvel-solve: argument 2: U 8x, R 10x (each must occur 9 times)\n"
            "quorvel-solve: argument 3: expected exactly 54 letters, got 3\n");
}

TEST_F(SolveCli, SearchLimitsAreReported) {
  // The superflip needs 20 moves: 19 are never enough, so with no time to spare the clock
  // stops the search first.
  const std::string superflip =
      cube_testing::apply_moves(kSolved, "U R2 F B R B2 R U2 L B2 R U' D' R2 F R' L B2 U2 F2");
  const Outcome timed = run({"-n", "19", "-t", "0", superflip});
  EXPECT_EQ(timed.status, 1);
  EXPECT_EQ(timed.out, "\n");
  EXPECT_EQ(own_lines(timed.err), "quorvel-solve: argument 1: no solution within 0 seconds\n");

  const Outcome moves = run({"-n", "1", cube_testing::apply_moves(kSolved, "R U")});
  EXPECT_EQ(moves.status, 1);
  EXPECT_EQ(moves.out, "\n");
  EXPECT_EQ(own_lines(moves.err), "quorvel-solve: argument 1: no solution within 1 move\n");
}

// The solved cube is no refusal under a move or time limit below its usual 13-move answer: an
// empty line, a note on standard error and exit status 0. With a pattern, a cube that already
// shows it is said to.
TEST_F(SolveCli, SolvedCubeUnderALimitGetsAnEmptyAnswerAndANote) {
  const std::string pattern = cube_testing::apply_moves(kSolved, "R U");
  const std::string one_move = cube_testing::apply_moves(kSolved, "U");
  const struct {
    std::vector<std::string> args;
    std::string input;
    const char* out;
    const char* err;
  } cases[] = {
      {{"-n", "5", kSolved}, "", "\n", "quorvel-solve: argument 1: the cube is already solved\n"},
      {{"-t", "0", kSolved}, "", "\n", "quorvel-solve: argument 1: the cube is already solved\n"},
      {{"-n", "12"},
       one_move + "\n" + kSolved + "\n",
       "U' .\n\n",
       "quorvel-solve: line 2: the cube is already solved\n"},
      {{"-n", "5", "-p", pattern, pattern},
       "",
       "\n",
       "quorvel-solve: argument 1: the cube already shows the pattern\n"},
      {{kSolved}, "", "R L U2 R L' . B2 U2 R2 F2 L2 D2 L2 F2\n", ""},
  };
  for (const auto& c : cases) {
    std::string label;
    for (const std::string& arg : c.args) label += arg + " ";
    const Outcome r = run(c.args, c.input);
    EXPECT_EQ(r.status, 0) << label;
    EXPECT_EQ(r.out, c.out) << label;
    EXPECT_EQ(own_lines(r.err), c.err) << label;
  }
}

// A NUL byte is invisible where a line is shown: a line holding one is refused for that byte, at
// its position, not for its length (the NUL counted as a 55th letter).
TEST_F(SolveCli, ANulByteInALineIsNamedAtItsPosition) {
  using namespace std::string_literals;
  const std::string cube = kSolved;
  const std::string input = cube.substr(0, 9) + "\0"s + cube.substr(9) + "\n" + cube + "\0\n"s +
                            "\0"s + cube + "\n" + "UUx\0\n"s;
  const Outcome r = run({}, input);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "\n\n\n\n");
  EXPECT_EQ(own_lines(r.err),
            "quorvel-solve: line 1: character byte 0x00 at position 10 is not one of U R F D L B\n"
            "quorvel-solve: line 2: character byte 0x00 at position 55 is not one of U R F D L B\n"
            "quorvel-solve: line 3: character byte 0x00 at position 1 is not one of U R F D L B\n"
            "quorvel-solve: line 4: character 'x' at position 3 is not one of U R F D L B\n");
}

TEST_F(SolveCli, UsageErrorsExitWithTwoAndPrintNothingOnStandardOutput) {
  const std::vector<std::vector<std::string>> cases = {
      {"-n", "31"},
      {"--time-limit=-2"},
      {"--bogus"},
      {"-j"},
      {"-p", "UUU"},
      {"--help=1"},
      {"--scramble", "R U2 F'' D"},
      {"--random", "2", "--scramble", "R"},
      {"--random", "many"},
      {"--seed", "1"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0]);
    const Outcome r = run(args, std::string(kSolved) + "\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    const auto err = lines_of(r.err);
    ASSERT_EQ(err.size(), 2u) << r.err;
    EXPECT_EQ(err[0].rfind("quorvel-solve: ", 0), 0u);
    EXPECT_EQ(err[1], "Try 'quorvel-solve --help' for more information.");
  }
}

TEST_F(SolveCli, PartialCubesAndMasksGetTheShortestAnswerForWhatIsPainted) {
  // The D cross after a scramble, and after one that leaves it solved; with :any every face's
  // length goes to standard error.
  const Outcome cross = run({"--optimal", "--mask", "cross:D", "--scramble", "R2 D F2",
                             "--mask=cross:D", "--scramble", "U"});
  EXPECT_EQ(cross.status, 0) << cross.err;
  EXPECT_EQ(cross.out, "F2 D' R2\n\n");
  EXPECT_NE(own_lines(cross.err).find("argument 2: the painted part is already solved"),
            std::string::npos)
      << cross.err;
  const Outcome any = run({"--optimal", "--mask", "cross:any", "--scramble", "R2 D F2"});
  EXPECT_EQ(any.status, 0);
  EXPECT_EQ(any.out, "F2 D'\n");
  EXPECT_EQ(own_lines(any.err),
            "quorvel-solve: argument 1: shortest per part: cross:U 3, cross:R 3, cross:F 3, "
            "cross:D 3, cross:L 2, cross:B 3\n");
  // Grey stickers in a facelet string; a painting no cube shows names its stickers.
  std::string painted(54, 'X');
  for (int f : {4, 13, 22, 31, 40, 49, 1, 46}) painted[f] = kSolved[f];
  std::string wrong = painted;
  wrong[46] = 'D';
  const Outcome grey = run({"--optimal", painted, wrong});
  EXPECT_EQ(grey.status, 1);
  EXPECT_EQ(grey.out, "\n\n");
  EXPECT_EQ(own_lines(grey.err),
            "quorvel-solve: argument 1: the painted part is already solved\n"
            "quorvel-solve: argument 2: the ringed stickers match no real piece of the cube (two "
            "opposite colours, a colour twice, or a corner's colours in mirrored order): repaint "
            "them (stickers U2 and B2)\n");
  // A pair is asked for on a solved cross only.
  const Outcome pair = run({"--optimal", "--mask", "f2l-pair:D:FR", "--scramble", "F"});
  EXPECT_EQ(pair.status, 1);
  EXPECT_EQ(pair.out, "\n");
  EXPECT_EQ(own_lines(pair.err),
            "quorvel-solve: argument 1: --mask f2l-pair:D:FR: f2l-pair:D:FR is for a cube whose "
            "cross on D is solved, and this cube's is not: solve the cross first, or ask for "
            "xcross:D:FR (the cross and the pair together)\n");
  // A mask needs --optimal, and a name it knows.
  EXPECT_EQ(run({"--mask", "cross", kSolved}).status, 2);
  EXPECT_EQ(run({"--optimal", "--mask", "cross:Q", kSolved}).status, 2);
}

TEST_F(SolveCli, HelpAndVersion) {
  const Outcome v = run({"--version"});
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out, "quorvel-solve 1.0.0\n");
  const Outcome h = run({"-h", kSolved});
  EXPECT_EQ(h.status, 0);
  EXPECT_EQ(h.out.rfind("Usage: quorvel-solve [OPTIONS] [FACELETS...]\n", 0), 0u);
  EXPECT_NE(h.out.find("--max-length"), std::string::npos);
}

TEST_F(SolveCli, NoMarkLeavesOutThePhaseMark) {
  const std::string cube = cube_testing::apply_moves(kSolved, "R U R' U'");
  const Outcome r = run({"--no-mark", cube});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "U R U' R'\n");
}

TEST_F(SolveCli, PatternTurnsEachCubeIntoThePattern) {
  const auto rows = vectors::read_tsv("patternize.tsv");
  ASSERT_FALSE(rows.empty());
  const auto& row = rows.front();  // cube, pattern, patterned cube
  ASSERT_EQ(row.size(), 3u);
  const Outcome r = run({"-p", row[1], row[0]});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto got = lines_of(r.out);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(cube_testing::apply_moves(row[0], got[0]), row[1]);
  EXPECT_EQ(cube_testing::apply_moves(row[2], got[0]), kSolved);

  // The pattern itself is checked before any cube is read.
  std::string flipped = row[1];
  std::swap(flipped[5], flipped[10]);
  if (flipped != row[1]) {
    const Outcome bad = run({"--pattern", flipped, row[0]});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find("invalid pattern"), std::string::npos) << bad.err;
  }
}

TEST_F(SolveCli, ParallelRunsKeepTheInputOrder) {
  std::mt19937_64 rng(20240611);
  std::vector<std::string> cubes;
  std::string input;
  for (int i = 0; i < 50; ++i) {
    cubes.push_back(i % 10 == 7 ? "not a cube" : cube_testing::random_facelets(rng));
    input += cubes.back() + "\n";
  }
  const Outcome one = run({"-j", "1"}, input);
  const Outcome two = run({"-j", "2"}, input);
  EXPECT_EQ(one.status, 1);
  EXPECT_EQ(two.status, 1);
  EXPECT_EQ(two.out, one.out);
  EXPECT_EQ(own_lines(two.err), own_lines(one.err));
  EXPECT_EQ(lines_of(own_lines(two.err)).size(), 5u);
  const auto answers = lines_of(two.out);
  ASSERT_EQ(answers.size(), cubes.size());
  for (size_t i = 0; i < cubes.size(); ++i) {
    if (cubes[i] == "not a cube") {
      EXPECT_EQ(answers[i], "");
    } else {
      EXPECT_EQ(cube_testing::apply_moves(cubes[i], answers[i]), kSolved) << "line " << i + 1;
    }
  }
}

// A single cube on the command line is searched on up to -j threads: the answer is the one-thread
// answer, also at move limits that make the search long enough to be split.
TEST_F(SolveCli, SingleCubeGetsTheSameAnswerOnTwoThreads) {
  std::mt19937_64 rng(1108);
  for (const char* limit : {"24", "20", "20"}) {
    const std::string cube = cube_testing::random_facelets(rng);
    const Outcome one = run({"-j", "1", "-n", limit, cube});
    const Outcome two = run({"-j", "2", "-n", limit, cube});
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(two.out, one.out) << cube << " -n " << limit;
    EXPECT_EQ(two.status, one.status);
  }
}

TEST_F(SolveCli, ColdCacheKeepsProgressOffStandardOutput) {
  const fs::path cold = dir_ / "cold-cache";
  const std::string cube = cube_testing::apply_moves(kSolved, "R U R' U'");
  const Outcome r = run({cube}, "", cold.string());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "U R U' R' .\n");
  const auto err = lines_of(r.err);
  for (const char* step : {"1", "2", "3"})
    EXPECT_NE(std::find(err.begin(), err.end(), step), err.end()) << r.err;
  EXPECT_TRUE(fs::exists(cold));
}

// Every input line gives one output line, a blank one an empty answer and a note: the answers
// stay in step with the lines the reasons name.
TEST_F(SolveCli, BlankLinesGetAnEmptyAnswerLineEach) {
  EXPECT_EQ(run({}, "").out, "");
  const std::string cube = cube_testing::apply_moves(kSolved, "U");
  const Outcome r = run({}, "\n" + cube + "\n \r\nBAD\n" + cube);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "\nU' .\n\n\nU' .\n");
  EXPECT_EQ(own_lines(r.err),
            "quorvel-solve: line 1: the line is blank: no cube to solve\n"
            "quorvel-solve: line 3: the line is blank: no cube to solve\n"
            "quorvel-solve: line 4: expected exactly 54 letters, got 3\n");
  EXPECT_EQ(run({}, "\n \r\n").status, 0);
}

// With SIGPIPE ignored, a reader that goes away shows only as failed writes: the batch must stop
// at once with a message and status 1, not solve an endless input for nobody. The same for a
// full disk.
TEST_F(SolveCli, FailedWritesStopTheBatchWithAnError) {
  const std::string cube = cube_testing::apply_moves(kSolved, "R U R' U'");
  const std::string scratch = temp_files::temp_dir();
  const struct {
    const char* name;
    const char* script;  // $0 the program, $1 its cache, $2 a cube, $3 a scratch directory
    std::string output;  // what the script prints
    const char* error;
  } cases[] = {
      {"closed pipe, one job",
       "trap '' PIPE; yes \"$2\" | \"$0\" -c \"$1\" -j 1 2>\"$3/err\" | head -1; "
       "echo \"${PIPESTATUS[1]}\" >\"$3/status\"",
       "U R U' R' .\n", "quorvel-solve: error writing standard output: Broken pipe\n"},
      {"closed pipe, two jobs",
       "trap '' PIPE; yes \"$2\" | \"$0\" -c \"$1\" -j 2 2>\"$3/err\" | head -1; "
       "echo \"${PIPESTATUS[1]}\" >\"$3/status\"",
       "U R U' R' .\n", "quorvel-solve: error writing standard output: Broken pipe\n"},
      {"full disk, standard input",
       "yes \"$2\" | head -5000 | \"$0\" -c \"$1\" >/dev/full 2>\"$3/err\"; "
       "echo $? >\"$3/status\"",
       "", "quorvel-solve: error writing standard output: No space left on device\n"},
      {"full disk, arguments",
       "\"$0\" -c \"$1\" \"$2\" \"$2\" >/dev/full 2>\"$3/err\"; echo $? >\"$3/status\"", "",
       "quorvel-solve: error writing standard output: No space left on device\n"},
      {"closed pipe, endless random cubes",
       "trap '' PIPE; \"$0\" --random 100000000000 --seed 1 2>\"$3/err\" | head -1; "
       "echo \"${PIPESTATUS[0]}\" >\"$3/status\"",
       random_facelet_set(1, 1)[0] + "\n",
       "quorvel-solve: error writing standard output: Broken pipe\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = process::run(
        {"bash", "-c", c.script, QUORVEL_SOLVE_BIN, (dir_ / "cache").string(), cube, scratch}, "",
        kRunTimeout);
    ASSERT_FALSE(r.timed_out) << "the batch did not stop";
    EXPECT_EQ(r.out, c.output);
    EXPECT_EQ(temp_files::read_file(scratch + "/status"), "1\n");
    EXPECT_EQ(own_lines(temp_files::read_file(scratch + "/err")), c.error);
  }
}

// A program started with standard output and error closed gets them opened on /dev/null first
// thing, so that no table file it opens later can take their numbers and receive its answers
// or messages; its answers then fail to be written instead of vanishing.
TEST_F(SolveCli, ClosedStandardDescriptorsAreOpenedOnDevNull) {
  process::Options options;
  options.input_pipe = true;
  options.closed = {1, 2};
  options.timeout = kRunTimeout;
  process::Child child =
      process::start({QUORVEL_SOLVE_BIN, "-c", (dir_ / "cache").string()}, options);
  ASSERT_GT(child.pid, 0) << child.failure;
  auto target = [&](int fd) {
    char link[256] = {};
    const std::string path = "/proc/" + std::to_string(child.pid) + "/fd/" + std::to_string(fd);
    const ssize_t n = readlink(path.c_str(), link, sizeof link - 1);
    return n > 0 ? std::string(link, static_cast<std::size_t>(n)) : std::string("(closed)");
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((target(1) != "/dev/null" || target(2) != "/dev/null") &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(target(1), "/dev/null");
  EXPECT_EQ(target(2), "/dev/null");
  const std::string line = std::string(kSolved) + "\n";
  EXPECT_EQ(write(child.input, line.data(), line.size()), ssize_t(line.size()));
  child.close_input();
  const Outcome r = process::wait(child);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 1);

  // Standard input closed: reading it fails and says so.
  process::Options no_input;
  no_input.closed = {0};
  const Outcome in = process::run({QUORVEL_SOLVE_BIN, "-c", (dir_ / "cache").string()}, no_input);
  EXPECT_EQ(in.status, 1);
  EXPECT_EQ(own_lines(in.err), "quorvel-solve: error reading standard input\n");
}

// Each line's answer is written as soon as it is found, while the input stays open: answers
// are gathered before they are written only while more cubes wait, and here none does.
TEST_F(SolveCli, EachAnswerArrivesWhileTheInputStaysOpen) {
  process::Options options;
  options.input_pipe = true;
  options.timeout = kRunTimeout;
  process::Child child =
      process::start({QUORVEL_SOLVE_BIN, "-c", (dir_ / "cache").string()}, options);
  ASSERT_GT(child.pid, 0) << child.failure;
  const std::vector<std::string> moves = {"R", "U F'", "L2 D"};
  for (size_t i = 0; i < moves.size(); ++i) {
    const std::string line = cube_testing::apply_moves(kSolved, moves[i]) + "\n";
    ASSERT_EQ(write(child.input, line.data(), line.size()), ssize_t(line.size()));
    const auto deadline = std::chrono::steady_clock::now() + kRunTimeout;
    while (lines_of(temp_files::read_file(child.out_path)).size() <= i &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(lines_of(temp_files::read_file(child.out_path)).size(), i + 1) << moves[i];
  }
  child.close_input();
  const Outcome r = process::wait(child);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(lines_of(r.out).size(), moves.size());
}

// A batch kept waiting on its input (a pipe), its tables mapped from a cache of its own that an
// earlier run filled, for changing a table under it.
struct WaitingBatch {
  std::string cache = temp_files::temp_dir() + "/cache";
  process::Child child;

  explicit WaitingBatch(std::vector<std::string> args) {
    EXPECT_EQ(process::run({QUORVEL_SOLVE_BIN, "-c", cache, "--plain", kSolved}).status, 0);
    process::Options options;
    options.input_pipe = true;
    options.timeout = kRunTimeout;
    args.insert(args.begin(), {QUORVEL_SOLVE_BIN, "-c", cache});
    child = process::start(args, options);
  }

  void send(const std::string& cube) {
    const std::string line = cube + "\n";
    EXPECT_EQ(write(child.input, line.data(), line.size()), ssize_t(line.size()));
  }

  // Waits until standard output holds this many lines.
  void await_lines(size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + kRunTimeout;
    while (lines_of(temp_files::read_file(child.out_path)).size() < count &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  // Writes bytes over a table file in place from its start, as dd conv=notrunc does (the file
  // is read-only, as the cache keeps it: made writable first).
  void overwrite(const std::string& table, const std::string& bytes) {
    const std::string path = cache + "/" + table;
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    const int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0) << path;
    EXPECT_EQ(pwrite(fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
    close(fd);
  }
};

// Zeros written into a table under a running batch make the search find wrong answers: each
// answer is checked against its cube, and one that does not solve it is refused as such, never
// printed.
TEST_F(SolveCli, TableZeroedUnderABatchGivesNoWrongAnswer) {
  WaitingBatch batch({"--plain", "-j", "2"});
  ASSERT_GT(batch.child.pid, 0) << batch.child.failure;
  const std::vector<std::string> cubes = random_facelet_set(30, 5);
  batch.send(cubes[0]);
  batch.await_lines(1);
  batch.overwrite("Slice_Twist_Prun", std::string(131 * 4096, '\0'));
  for (size_t i = 1; i < cubes.size(); ++i) batch.send(cubes[i]);
  batch.child.close_input();
  const Outcome r = process::wait(batch.child);
  EXPECT_EQ(r.status, 1) << r.err;
  const auto answers = lines_of(r.out);
  ASSERT_EQ(answers.size(), cubes.size()) << r.out;
  EXPECT_EQ(cube_testing::apply_moves(cubes[0], answers[0]), kSolved);
  int refused = 0;
  for (size_t i = 1; i < cubes.size(); ++i) {
    if (answers[i].empty()) {
      ++refused;
    } else {
      EXPECT_EQ(cube_testing::apply_moves(cubes[i], answers[i]), kSolved) << "line " << i + 1;
    }
  }
  EXPECT_GT(refused, 0);
  for (const auto& line : lines_of(own_lines(r.err)))
    EXPECT_TRUE(
        line.ends_with(": the answer found does not solve the cube: the cache tables seem "
                       "damaged (the next run checks and rebuilds them)"))
        << line;
}

// A table file cut short under a running batch (cp over it truncates it first): reading its
// mapping past the new end ends the batch with a message naming the table and status 1 instead
// of a bare SIGBUS, and the answers already printed stay.
TEST_F(SolveCli, TableCutShortUnderABatchEndsItNamingTheTable) {
  WaitingBatch batch({"--plain"});
  ASSERT_GT(batch.child.pid, 0) << batch.child.failure;
  const std::vector<std::string> cubes = random_facelet_set(10, 6);
  batch.send(cubes[0]);
  batch.await_lines(1);
  const std::string table = batch.cache + "/Slice_Twist_Prun";
  ASSERT_EQ(truncate(table.c_str(), 1000), 0);
  // The batch may stop before it has read the rest: a write into its closed input then fails
  // (EPIPE) instead of ending this test (the batch was started before, with SIGPIPE as it was).
  const auto saved = signal(SIGPIPE, SIG_IGN);
  for (size_t i = 1; i < cubes.size(); ++i) {
    const std::string line = cubes[i] + "\n";
    if (write(batch.child.input, line.data(), line.size()) < 0) break;
  }
  batch.child.close_input();
  signal(SIGPIPE, saved);
  const Outcome r = process::wait(batch.child);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Cache table " + table +
                       " was cut short while in use (overwritten or truncated): stopping. The "
                       "next run checks and rebuilds it.\n"),
            std::string::npos)
      << r.err;
  const auto answers = lines_of(r.out);
  ASSERT_GE(answers.size(), 1u);
  EXPECT_LT(answers.size(), cubes.size());
  for (size_t i = 0; i < answers.size(); ++i)
    EXPECT_EQ(cube_testing::apply_moves(cubes[i], answers[i]), kSolved) << "line " << i + 1;
}

// The tables of the suite's cache copied into a new cache directory, without the large table:
// with the speed tables (built there by a first shortest-answer run), or only the twelve of
// the search (which then reads them from their own files).
fs::path copy_of_speed_tables(const fs::path& from, bool speed = true) {
  const fs::path copy = temp_files::temp_dir() + "/cache";
  fs::create_directories(copy);
  for (const fs::directory_entry& e : fs::directory_iterator(from)) {
    const std::string name = e.path().filename().string();
    const bool speed_table = name == "SymmetryTables" || name.starts_with("Phase");
    if (e.is_regular_file() && name.find(".tmp") == std::string::npos &&
        name != "TableIdentities" && !name.starts_with("Optimal_") && (speed || !speed_table))
      fs::copy_file(e.path(), copy / name);
  }
  return copy;
}

// Writes bytes over a table file of cache at offset, then makes the cache's record of the file's
// identity match the file as it is now: damage the cache cannot see (bit rot leaves the
// identity as it was).
void rot_in_place(const fs::path& cache, const std::string& table, std::int64_t offset,
                  const std::string& bytes) {
  const fs::path path = cache / table;
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
  fs::permissions(cache / "TableIdentities", fs::perms::owner_write, fs::perm_options::add);
  const int fd = open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0) << path;
  EXPECT_EQ(pwrite(fd, bytes.data(), bytes.size(), offset), ssize_t(bytes.size()));
  close(fd);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  std::string record;
  for (const std::string& line :
       lines_of(temp_files::read_file((cache / "TableIdentities").string()))) {
    std::istringstream fields(line);
    std::vector<std::string> f;
    for (std::string w; fields >> w;) f.push_back(w);
    if (f.size() != 7 || f[0] != table) {
      record += line + "\n";
      continue;
    }
    f[4] = std::to_string(st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec);
    f[5] = std::to_string(st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec);
    for (size_t i = 0; i < f.size(); ++i) record += f[i] + (i + 1 < f.size() ? " " : "\n");
  }
  temp_files::write_file((cache / "TableIdentities").string(), record);
}

// A speed table damaged where the cache cannot see it (its recorded identity made to match, as
// after bit rot) gives no lower bound for a cube: the proof ends at once and says so, with or
// without a move limit, and never blames a time limit that was not set. (The cube is in the
// phase-2 group, so the two-phase answer needs no phase-1 distance; its turned views do.)
TEST_F(SolveCli, TablesThatGiveNoBoundSaySoNotATimeLimit) {
  const std::string cube = cube_testing::apply_moves(kSolved, "U R2 D' F2");
  ASSERT_EQ(run({"-O", cube}).out, "F2 D R2 U'\n");  // the speed tables are in the suite's cache
  const fs::path copy = copy_of_speed_tables(dir_ / "cache");
  ASSERT_EQ(run({"-O", cube}, "", copy.string()).out, "F2 D R2 U'\n");  // identities recorded

  // Every distance entry made invalid, unseen by the cache.
  rot_in_place(copy, "Phase1_FlipSliceTwist_Dist3", 0,
               std::string(fs::file_size(copy / "Phase1_FlipSliceTwist_Dist3"), '\xff'));

  const std::string no_bound =
      "the search tables give no lower bound for this cube, so a table may be damaged: rebuild "
      "them with --build-tables (and --optimal for the large table)\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, note;
  };
  const Case cases[] = {
      {{"-O", cube}, 0, "F2 D R2 U'\n", "not proven shortest: " + no_bound},
      {{"-O", "-n", "3", cube}, 1, "\n", no_bound},
  };
  for (const Case& c : cases) {
    const Outcome r = run(c.args, "", copy.string());
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_NE(own_lines(r.err).find("quorvel-solve: argument 1: " + c.note), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("time limit"), std::string::npos) << r.err;
  }
}

// Memory and threads the system refuses end in a message that says what ran out and what to do,
// and status 1, or in a fallback that gives the same answers; never in a bare abort. No thread at
// all can be had under a stack size (each thread's reservation) above the limit on the address
// space.
TEST_F(SolveCli, MemoryAndThreadLimitsGiveAMessageOrAFallback) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers reserve more address space than these limits allow";
#endif
  if (std::system("prlimit --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no prlimit";
  const std::string cube = cube_testing::apply_moves(kSolved, "R U F D L B R2");
  ASSERT_EQ(run({"-O", cube}).status, 0);  // the speed tables are in the suite's cache
  const fs::path cache = copy_of_speed_tables(dir_ / "cache");
  const std::vector<std::string> no_memory = {"--as=1000000000"};
  const std::vector<std::string> no_threads = {"--as=600000000", "--stack=1000000000"};
  struct Case {
    std::vector<std::string> limits, args;
    std::string input;
    int status;
    std::string out, err;
  };
  const Case cases[] = {
      {no_memory,
       {"--build-tables", "--optimal"},
       "",
       1,
       "",
       "Not enough memory to build the optimal table (1692 MB): shortest answers are searched "
       "without it. Free memory or raise the limit on it (ulimit -v), then run --build-tables "
       "--optimal again.\nquorvel-solve: the optimal table could not be built\n"},
      {no_threads,
       {"-j", "4"},
       cube + "\n" + cube + "\n",
       1,
       "",
       "quorvel-solve: cannot start the threads the batch needs (Resource temporarily "
       "unavailable): raise the limit on processes (ulimit -u) or on memory (ulimit -v), or run "
       "with fewer jobs (-j)\n"},
      // One cube is solved on this thread: its search's helpers are done without.
      {no_threads, {"-j", "4", cube}, "", 0, "R2 B' L' D' F' U' R' .\n", ""},
      {no_threads, {"-O", cube}, "", 0, "R2 B' L' D' F' U' R'\n", ""},
      // Sound speed tables that cannot be mapped are not called damaged, nor rebuilt.
      {{"--as=60000000"},
       {"--scramble", "R U F"},
       "",
       0,
       "F' U' R' .\n",
       "Cache tables in " + cache.string() +
           " cannot be mapped into memory (not enough address space: is a limit such as ulimit "
           "-v set?): the search runs without its speed tables in this run. Raise the limit to "
           "use them.\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {"prlimit"};
    argv.insert(argv.end(), c.limits.begin(), c.limits.end());
    argv.insert(argv.end(), {"--", QUORVEL_SOLVE_BIN, "-c", cache.string()});
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const Outcome r = process::run(argv, c.input, kRunTimeout);
    SCOPED_TRACE(argv.back());
    EXPECT_EQ(r.signal, 0) << r.err;
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("damaged"), std::string::npos) << r.err;
  }
}

// Tables that lead to wrong answers while their files look as they did when checked (bit rot)
// are hashed again by the next run, which rebuilds the damaged one, as the refusals say.
TEST_F(SolveCli, TablesFoundWrongAreCheckedAndRebuiltByTheNextRun) {
  ASSERT_EQ(run({"--plain", kSolved}).status, 0);  // the twelve are in the suite's cache
  const fs::path cache = copy_of_speed_tables(dir_ / "cache", false);
  const std::string table = "Slice_Twist_Prun";
  const std::string good = temp_files::read_file((cache / table).string());
  const std::vector<std::string> cubes = random_facelet_set(30, 5);
  std::string input;
  for (const std::string& c : cubes) input += c + "\n";
  ASSERT_EQ(run({"--plain", cubes[0]}, "", cache.string()).status, 0);  // identities recorded
  rot_in_place(cache, table, 0, std::string(131 * 4096, '\0'));

  const Outcome damaged = run({"--plain", "-j", "2"}, input, cache.string());
  EXPECT_EQ(damaged.status, 1) << damaged.err;
  EXPECT_NE(damaged.err.find(": the answer found does not solve the cube: the cache tables seem "
                             "damaged (the next run checks and rebuilds them)\n"),
            std::string::npos)
      << damaged.err;

  const Outcome next = run({"--plain", "-j", "2"}, input, cache.string());
  EXPECT_EQ(next.status, 0) << next.err;
  const auto answers = lines_of(next.out);
  ASSERT_EQ(answers.size(), cubes.size()) << next.out;
  for (size_t i = 0; i < cubes.size(); ++i)
    EXPECT_EQ(cube_testing::apply_moves(cubes[i], answers[i]), kSolved) << "line " << i + 1;
  EXPECT_TRUE(temp_files::read_file((cache / table).string()) == good) << "not rebuilt";
}

// A cache directory that cannot be written (a read-only mount: even root cannot write there) is
// not given advice to build the large table in it.
TEST_F(SolveCli, AReadOnlyCacheIsNotAdvisedToBuildThere) {
  const std::string cube = cube_testing::apply_moves(kSolved, "R U F");
  ASSERT_EQ(run({"-O", cube}).status, 0);  // the speed tables are in the suite's cache
  const fs::path cache = copy_of_speed_tables(dir_ / "cache");
  ASSERT_EQ(run({"-O", cube}, "", cache.string()).status, 0);  // identities recorded
  const fs::path mounted = temp_files::temp_dir();
  // In a mount namespace of its own, which ends with the run.
  const auto read_only = [&](const std::string& args) {
    const std::string script = "mount --bind " + cache.string() + " " + mounted.string() +
                               " && mount -o remount,bind,ro " + mounted.string() + " && exec " +
                               QUORVEL_SOLVE_BIN + " -c " + mounted.string() + " " + args;
    return process::run({"unshare", "-m", "sh", "-c", script}, "", kRunTimeout);
  };
  if (read_only("--version").status != 0) GTEST_SKIP() << "no read-only mount can be made here";
  struct Case {
    std::string args;
    int status;
    std::string out, err;
  };
  const Case cases[] = {
      {"-O " + cube, 0, "F' U' R'\n",
       "quorvel-solve: the optimal table is not built, so shortest answers take longer; the "
       "cache directory " +
           mounted.string() + " cannot be written, so build it (1692 MB, about "},
      {"--build-tables --optimal", 1, "",
       "quorvel-solve: the cache directory " + mounted.string() +
           " cannot be written, so the optimal table cannot be saved there: build it with "
           "--build-tables --optimal -c DIR in a directory that can\n"},
  };
  for (const Case& c : cases) {
    const Outcome r = read_only(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
    EXPECT_EQ(r.out, c.out) << c.args;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
  }
}

// Scrambles are solved like cube arguments, each giving its line in the order given; the
// reference rows that name their scramble give their reference answer this way too.
TEST_F(SolveCli, ScramblesAreSolvedInOrderWithCubes) {
  const std::string cube = cube_testing::apply_moves(kSolved, "F2 D L'");
  const Outcome mixed = run({"--scramble", "R U R' U'", cube, "--scramble=FRU", kSolved});
  EXPECT_EQ(mixed.status, 0) << mixed.err;
  const auto lines = lines_of(mixed.out);
  ASSERT_EQ(lines.size(), 4u) << mixed.out;
  EXPECT_EQ(lines[0], "U R U' R' .");
  EXPECT_EQ(cube_testing::apply_moves(cube, lines[1]), kSolved);
  EXPECT_EQ(lines[2], "U' R' F' .");
  EXPECT_EQ(lines[3], "R L U2 R L' . B2 U2 R2 F2 L2 D2 L2 F2");

  // A refusal names the scramble by its place among the cubes.
  const Outcome limited =
      run({"-n", "1", cube_testing::apply_moves(kSolved, "U"), "--scramble", "R U"});
  EXPECT_EQ(limited.status, 1);
  EXPECT_EQ(limited.out, "U' .\n\n");
  EXPECT_EQ(own_lines(limited.err), "quorvel-solve: argument 2: no solution within 1 move\n");

  int checked = 0;
  for (const auto& row : vectors::read_tsv("solve.tsv")) {
    ASSERT_GE(row.size(), 5u);
    const std::string mark = "scramble: ";
    if (!row[4].starts_with(mark) || row[3] == "null") continue;
    std::vector<std::string> args = {"-n", row[1], "--scramble", row[4].substr(mark.size())};
    if (row[2] == "0") args.push_back("--no-mark");
    const Outcome r = run(args);
    std::string expected = row[3];
    if (expected.back() == ' ') expected.pop_back();
    EXPECT_EQ(r.out, expected + "\n") << row[4];
    ++checked;
  }
  EXPECT_GE(checked, 8);
}

// --optimal gives each cube its shortest answer without phase mark, --all every shortest one and
// then an empty line; a time limit that stops the proof gives the best answer found and says on
// standard error what was proven.
TEST_F(SolveCli, OptimalGivesShortestAnswersAndSaysWhatIsNotProven) {
  const Outcome shortest = run({"-O", "--scramble", "R U R' U'", "--scramble", "R U R' U' F2 D"});
  EXPECT_EQ(shortest.status, 0) << shortest.err;
  EXPECT_EQ(shortest.out, "U R U' R'\nD' F2 U R U' R'\n");

  const Outcome all = run({"--optimal", "--all", "--scramble", "R2 L2 U2 D2", kSolved});
  EXPECT_EQ(all.status, 0) << all.err;
  // (the solved cube: its one answer, no move, then the empty line)
  EXPECT_EQ(all.out, "U2 D2 R2 L2\nR2 L2 U2 D2\n\n\n\n");
  // Said once in a run, before the first cube's answer: the tests' cache has no large table.
  // The time is this machine's (its processors share the build).
  const int minutes = (optimal_table::typical_build_seconds() + 59) / 60;
  EXPECT_EQ(own_lines(all.err),
            "quorvel-solve: the optimal table is not built, so shortest answers take longer; "
            "build it once with --build-tables --optimal (1692 MB, about " +
                std::to_string(minutes) + (minutes == 1 ? " minute)\n" : " minutes)\n") +
                "quorvel-solve: argument 2: the cube is already solved\n");

  const std::string hard =
      cube_testing::apply_moves(kSolved, "R' F2 L2 D R' U2 R B L D F' B2 D' F2 D' R2 F2 U' R2 L2");
  const Outcome limited = run({"-O", "-t", "0", hard});
  EXPECT_EQ(limited.status, 0) << limited.err;
  EXPECT_EQ(cube_testing::apply_moves(hard, lines_of(limited.out).at(0)), kSolved);
  EXPECT_EQ(limited.out.find('.'), std::string::npos) << "no phase mark";
  EXPECT_NE(own_lines(limited.err)
                .find("quorvel-solve: argument 1: not proven shortest: no "
                      "answer has fewer than "),
            std::string::npos)
      << limited.err;

  EXPECT_EQ(run({"--all", kSolved}).status, 2);
}

// A list of --all that reaches its cap says so: the first answers in move order, then how many
// were listed and that more exist; a list under the cap says nothing.
TEST_F(SolveCli, AllSaysWhenItsListIsCut) {
  const std::string both = "R2 L2 U2 D2";  // two shortest answers: U2 D2 R2 L2, R2 L2 U2 D2
  const Outcome cut = run({"-O", "--all=1", "--scramble", both});
  EXPECT_EQ(cut.status, 0) << cut.err;
  EXPECT_EQ(cut.out, "U2 D2 R2 L2\n\n");
  EXPECT_NE(own_lines(cut.err).find("quorvel-solve: argument 1: more than 1 shortest answers of 4 "
                                    "moves: the list is cut after the first 1 in move order "
                                    "(--all=N lists up to N)\n"),
            std::string::npos)
      << cut.err;
  const Outcome whole = run({"-O", "--all=2", "--scramble", both});
  EXPECT_EQ(whole.out, "U2 D2 R2 L2\nR2 L2 U2 D2\n\n");
  EXPECT_EQ(own_lines(whole.err).find("cut"), std::string::npos) << whole.err;
}

// --optimal writes each answer once it and those before it are done, while the cube after it is
// still being proven (the superflip, 20 moves, without the large table: a long search).
TEST_F(SolveCli, OptimalAnswersAreWrittenWhileLaterCubesAreProven) {
  const std::string hard =
      cube_testing::apply_moves(kSolved, "U R2 F B R B2 R U2 L B2 R U' D' R2 F R' L B2 U2 F2");
  process::Options options;
  options.input_pipe = true;
  options.timeout = kRunTimeout;
  process::Child child = process::start(
      {QUORVEL_SOLVE_BIN, "-c", (dir_ / "cache").string(), "-O", "-j", "1"}, options);
  ASSERT_GT(child.pid, 0) << child.failure;
  const std::string lines = cube_testing::apply_moves(kSolved, "R U") + "\n" +
                            cube_testing::apply_moves(kSolved, "F D'") + "\n" + hard + "\n";
  ASSERT_EQ(write(child.input, lines.data(), lines.size()), ssize_t(lines.size()));
  const auto deadline = std::chrono::steady_clock::now() + kRunTimeout;
  while (lines_of(temp_files::read_file(child.out_path)).size() < 2 &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const auto answers = lines_of(temp_files::read_file(child.out_path));
  ASSERT_GE(answers.size(), 2u) << "the first two answers were held back";
  EXPECT_EQ(answers[0], "U' R'");
  EXPECT_EQ(answers[1], "D F'");
  kill(child.pid, SIGTERM);
  child.close_input();
  process::wait(child);
}

// Choosing among answers: a move set refuses a cube it cannot solve with the reason, and its
// answers use its moves; lists end with an empty line and standard error counts them; quarter
// turns, slice notation and lengths are written as asked.
TEST_F(SolveCli, ChoosingAmongAnswers) {
  const Outcome ru =
      run({"-O", "--moves", "R U", "--scramble", "R U R' U R U2 R'", "--scramble", "R U F"});
  EXPECT_EQ(ru.status, 1);
  EXPECT_EQ(ru.out, "R U2 R' U' R U' R'\n\n");
  EXPECT_NE(own_lines(ru.err).find("argument 2: the moves U R cannot solve this cube: the DLF "
                                   "corner is at UFL, where they never take it"),
            std::string::npos)
      << ru.err;

  const Outcome list = run({"-O", "--extra", "0", "--count", "1", "--scramble", "R2 L2 U2 D2"});
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out, "U2 D2 R2 L2\n\n");
  EXPECT_NE(own_lines(list.err).find("argument 1: 2 answers of 4 moves, the first 1 listed"),
            std::string::npos)
      << list.err;

  const Outcome qtm =
      run({"-O", "--metric", "qtm", "--slices", "--lengths", "--scramble", "R L' U2"});
  EXPECT_EQ(qtm.status, 0) << qtm.err;
  EXPECT_EQ(qtm.out, "U2 M'  (3 face, 4 quarter, 2 slice turns)\n");
}

// --random prints uniformly random solvable cubes without touching the tables; a seed repeats
// them (the cube model's own sequence for that seed), and without one two runs differ.
TEST_F(SolveCli, RandomCubesRepeatForASeedAndNeedNoTables) {
  const std::string unused = (dir_ / "never-made").string();
  const Outcome seeded = run({"--random", "20", "--seed", "42"}, "", unused);
  EXPECT_EQ(seeded.status, 0) << seeded.err;
  const auto cubes = lines_of(seeded.out);
  EXPECT_EQ(cubes, random_facelet_set(20, 42));
  for (const auto& c : cubes) EXPECT_EQ(check_facelets(c), SolveStatus::Solved) << c;
  EXPECT_EQ(run({"--seed=42", "--random=20"}, "", unused).out, seeded.out);
  EXPECT_FALSE(fs::exists(unused));

  const Outcome a = run({"--random", "3"}, "", unused);
  const Outcome b = run({"--random", "3"}, "", unused);
  EXPECT_EQ(lines_of(a.out).size(), 3u);
  EXPECT_NE(a.out, b.out);
  EXPECT_EQ(run({"--random", "0"}, "", unused).out, "");

  // The cubes are answers' input: solving them back gives one answer each.
  const Outcome solved = run({"-j", "2"}, seeded.out);
  EXPECT_EQ(solved.status, 0) << solved.err;
  const auto answers = lines_of(solved.out);
  ASSERT_EQ(answers.size(), cubes.size());
  for (size_t i = 0; i < cubes.size(); ++i)
    EXPECT_EQ(cube_testing::apply_moves(cubes[i], answers[i]), kSolved) << cubes[i];
}

}  // namespace
