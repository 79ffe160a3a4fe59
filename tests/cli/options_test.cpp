// In-process tests of quorvel-solve's parser, line splitting and cube check.
#include "options.h"

#include <gtest/gtest.h>
#include <quorvel/system.h>

#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "affinity_testing.h"
#include "batch.h"
#include "coordcube.h"
#include "cube_testing.h"
#include "input_lines.h"
#include "temp_files.h"

namespace quorvel_cli {

// Shows an option record in a failed comparison.
void PrintTo(const Options& o, std::ostream* os) {
  *os << "{max_length " << o.max_length << ", time_limit " << o.time_limit
      << (o.time_limit_given ? " (given)" : "") << ", optimal " << o.optimal << ", all "
      << o.all_shortest << " (cap " << o.all_cap << "), mark_phases " << o.mark_phases
      << ", cache_dir '" << o.cache_dir << "', pattern '" << o.pattern << "', jobs " << o.jobs
      << ", plain " << o.plain << ", build_tables " << o.build_tables << ", bench " << o.bench
      << ", progress " << o.progress << ", random "
      << (o.random_count ? std::to_string(*o.random_count) : "-") << ", seed "
      << (o.seed ? std::to_string(*o.seed) : "-") << ", help " << o.help << ", version "
      << o.version << ", cubes [";
  // The quotes around each cube make an empty text or stray blanks visible in the failure message.
  for (const auto& c : o.cubes) *os << " '" << c << "'";
  *os << " ]}";
}

}  // namespace quorvel_cli

namespace {

using cube_testing::kSolved;
using quorvel_cli::InputLine;
using quorvel_cli::LineAssembler;
using quorvel_cli::Options;
using quorvel_cli::parse_arguments;

// Swaps facelets of the solved cube (indices in U, R, F, D, L, B order, 0-based).
std::string solved_with_swaps(std::initializer_list<std::pair<int, int>> swaps) {
  // Works on a copy. Swapping keeps the count of each letter, so the result gets past a count
  // check and fails, if at all, on its pieces.
  std::string s = kSolved;
  // The swaps run in the order given, so a shared index makes a cycle. With {8, 9}, {8, 20} the
  // corner U R F at 8, 9, 20 first reads R U F and then F U R: the same three letters, each moved
  // on by one place, which is a twisted corner.
  for (auto [a, b] : swaps) std::swap(s[a], s[b]);
  return s;
}

// One row of the parser's table. A row that must be refused leaves expected as {}, since only its
// message is looked at.
struct ParseCase {
  const char* name;
  // Owns the texts, because some arguments are put together at run time; the parser is handed
  // views into them.
  std::vector<std::string> args;
  Options expected;   // compared when error is empty
  std::string error;  // a part of the expected message; empty when the arguments are valid
};

// Builds the expected record from the defaults plus the changes a row names, so a row states just
// what its arguments should alter.
Options with(auto change) {
  Options o;
  // The default job count depends on the machine, so most accepted rows pass -j3 and the expected
  // record starts from 3 to match. Rows that try --jobs overwrite it.
  o.jobs = 3;
  change(o);
  return o;
}

// Runs the parser over a table of argument lists. Accepted lists are compared as whole option
// records rather than by the one field under test, and refused lists by a piece of their message.
TEST(ParseArguments, AcceptsEveryFormAndRejectsBadValues) {
  // A cube reached by real moves, since the parser refuses patterns that no cube can show, as the
  // twisted and flipped rows below check. The lambdas that capture it by reference run while the
  // table is being built.
  const std::string pattern = cube_testing::apply_moves(kSolved, "R U F'");
  // An empty error marks a list that must parse. Number ranges are tried just outside their ends:
  // 0 and 31 for a move limit from 1 to 30, 257 for the jobs, 2147483648 for a time limit that has
  // to fit an int, and 18446744073709551616 for the seed, one above the largest value, which an
  // accepted row uses.
  const std::vector<ParseCase> cases = {
      {"defaults", {"-j3"}, with([](Options&) {}), ""},
      {"cubes only",
       {"-j3", "A", "B"},
       with([](Options& o) {
         // Parsing keeps cubes as plain texts in argument order and does not judge them, so "A" is
         // accepted here although it is no cube.
         o.cubes = {"A", "B"};
       }),
       ""},
      {"short separate",
       {"-j3", "-n", "20", "-t", "5", "-c", "d"},
       with([](Options& o) {
         // -t sets time_limit_given besides the value. The flag tells a limit of 30 that was asked
         // for from the default 30, which matters with --optimal: alone it gets no limit, with -t
         // 30 it gets 30.
         o.max_length = 20, o.time_limit = 5, o.time_limit_given = true, o.cache_dir = "d";
       }),
       ""},
      {"short attached",
       {"-j3", "-n7", "-t0", "-cdir"},
       with([](Options& o) {
         // A short option takes its value from the rest of the same argument. Zero is a valid time
         // limit, while a move limit of 0 is refused further down.
         o.max_length = 7, o.time_limit = 0, o.time_limit_given = true, o.cache_dir = "dir";
       }),
       ""},
      {"long separate",
       {"--jobs", "2", "--max-length", "30", "--time-limit", "9", "--cache-dir", "x"},
       with([](Options& o) {
         // No -j3 in this row: --jobs 2 has to replace the 3 that with() puts in.
         o.jobs = 2, o.max_length = 30, o.time_limit = 9, o.time_limit_given = true,
         o.cache_dir = "x";
       }),
       ""},
      {"long with =",
       {"--jobs=5", "--max-length=1", "--time-limit=12", "--cache-dir=a=b"},
       with([](Options& o) {
         // The argument is split at its first '=' and the rest belongs to the value, so
         // --cache-dir=a=b names the directory "a=b".
         o.jobs = 5, o.max_length = 1, o.time_limit = 12, o.time_limit_given = true,
         o.cache_dir = "a=b";
       }),
       ""},
      {"flags",
       {"-j3", "--no-mark", "-h", "--version"},
       with([](Options& o) { o.mark_phases = false, o.help = true, o.version = true; }),
       ""},
      {"long help", {"-j3", "--help"}, with([](Options& o) { o.help = true; }), ""},
      {"shortest answers",
       {"-j3", "-O", "--all", "X"},
       with([](Options& o) { o.optimal = true, o.all_shortest = true, o.cubes = {"X"}; }),
       ""},
      {"choosing among answers",
       {"-j3", "-O", "--moves", "R U", "--metric=qtm", "--extra", "2", "--count", "7", "--slices",
        "--lengths", "X"},
       with([](Options& o) {
         // The move set is kept as typed and the metric becomes a flag. --count is allowed here
         // because --extra is present; with -O alone it is refused below. 2 is the largest --extra
         // accepted.
         o.optimal = true, o.moves = "R U", o.quarter_turns = true, o.extra = 2, o.count = 7,
         o.slices = true, o.lengths = true, o.cubes = {"X"};
       }),
       ""},
      {"quick answers", {"-j3", "--quick", "4"}, with([](Options& o) { o.quick = 4; }), ""},
      {"plain search",
       {"-j3", "--plain", "X"},
       with([](Options& o) { o.plain = true, o.cubes = {"X"}; }),
       ""},
      {"build tables",
       {"-j3", "--build-tables", "-c", "t"},
       with([](Options& o) { o.build_tables = true, o.cache_dir = "t"; }),
       ""},
      {"bench",
       {"-j3", "--bench", "--plain"},
       with([](Options& o) { o.bench = true, o.plain = true; }),
       ""},
      {"no progress", {"-j3", "--no-progress"}, with([](Options& o) { o.progress = false; }), ""},
      {"options between cubes, last wins",
       {"-j3", "X", "-n", "5", "Y", "--max-length=6"},
       with([](Options& o) {
         // -n and --max-length set the same field, so the later 6 replaces the 5. An option
         // between two cubes does not end the list of cubes.
         o.cubes = {"X", "Y"}, o.max_length = 6;
       }),
       ""},
      {"-- ends options",
       {"-j3", "--", "-n", "--help", "Z"},
       with([](Options& o) {
         // The "--" itself is dropped, and what follows is taken as cubes even where it spells a
         // known option.
         o.cubes = {"-n", "--help", "Z"};
       }),
       ""},
      {"lone dash is a cube", {"-j3", "-"}, with([](Options& o) { o.cubes = {"-"}; }), ""},
      {"value looking like an option",
       {"-j3", "-c", "-n"},
       with([](Options& o) { o.cache_dir = "-n"; }),
       ""},
      {"pattern", {"-j3", "-p", pattern}, with([&](Options& o) { o.pattern = pattern; }), ""},
      {"pattern long form",
       {"-j3", "--pattern=" + pattern},
       with([&](Options& o) { o.pattern = pattern; }),
       ""},
      {"scrambles in order with cubes",
       {"-j3", "A", "--scramble", "R U' F2", "B", "--scramble=RU'F2 .", "--scramble", "R R'"},
       with([](Options& o) {
         // A scramble is stored as the facelets it leads to, not as its moves, so two spellings of
         // the same moves, with blanks or without, must give equal cubes.
         const std::string scrambled = cube_testing::apply_moves(kSolved, "R U' F2");
         // Scrambles take their place among the cubes in argument order. "R R'" cancels out and
         // still counts as a cube, the solved one, whereas a scramble without moves is refused
         // below.
         o.cubes = {"A", scrambled, "B", scrambled, kSolved};
       }),
       ""},
      {"scramble pasted with typographic apostrophes",
       {"-j3", "--scramble", "R U\u2019 F2 D\u2018 L\u2032"},
       with([](Options& o) { o.cubes = {cube_testing::apply_moves(kSolved, "R U' F2 D' L'")}; }),
       ""},
      {"scramble as people paste it: wide turns, a repeat, a comment",
       {"-j3", "--scramble", "r U r' (R U)2 [done]"},
       with([](Options& o) { o.cubes = {cube_testing::apply_moves(kSolved, "L F L' R U R U")}; }),
       ""},
      {"random", {"-j3", "--random", "5"}, with([](Options& o) { o.random_count = 5; }), ""},
      {"random with seed",
       {"-j3", "--seed=18446744073709551615", "--random=0"},
       with([](Options& o) { o.random_count = 0, o.seed = 18446744073709551615u; }),
       ""},

      {"unknown short", {"-x"}, {}, "unknown option '-x'"},
      {"unknown long", {"--maxlength=3"}, {}, "unknown option '--maxlength'"},
      {"long prefix is not enough", {"--max", "3"}, {}, "unknown option '--max'"},
      {"flag with attached text", {"-hv"}, {}, "unknown option '-hv'"},
      {"flag with value", {"--no-mark=1"}, {}, "takes no value"},
      {"bench with value", {"--bench=1"}, {}, "option '--bench' takes no value"},
      {"one dash: -p with value lain",
       {"-plain"},
       {},
       "invalid pattern for -p: expected exactly 54 letters, got 4"},
      {"build-tables misspelt", {"--build-table"}, {}, "unknown option '--build-table'"},
      {"missing value", {"-n"}, {}, "'-n' needs a value"},
      {"missing long value", {"A", "--jobs"}, {}, "'--jobs' needs a value"},
      {"max length 0", {"-n", "0"}, {}, "invalid move limit '0'"},
      {"max length 31", {"-n31"}, {}, "from 1 to 30"},
      {"max length sign", {"-n", "+5"}, {}, "invalid move limit"},
      {"max length negative", {"--max-length=-1"}, {}, "invalid move limit"},
      {"max length blank", {"-n", " 5"}, {}, "invalid move limit"},
      {"max length text", {"-n", "5x"}, {}, "invalid move limit '5x'"},
      {"max length empty", {"--max-length="}, {}, "invalid move limit ''"},
      {"max length huge", {"-n", "99999999999999999999"}, {}, "invalid move limit"},
      {"time negative", {"-t", "-1"}, {}, "invalid time limit '-1'"},
      {"time fraction", {"-t", "1.5"}, {}, "invalid time limit"},
      {"time too big", {"-t", "2147483648"}, {}, "invalid time limit"},
      {"jobs zero", {"-j", "0"}, {}, "invalid job count '0'"},
      {"jobs too many", {"-j", "257"}, {}, "invalid job count"},
      {"cache dir empty", {"--cache-dir="}, {}, "cache directory"},
      {"non-ASCII shown escaped", {"-n", "\xff"}, {}, "'\\xFF'"},
      {"pattern short", {"-p", "UUU"}, {}, "got 3"},
      {"pattern counts", {"-p", std::string(54, 'U')}, {}, "U 54x"},
      {"pattern letter",
       {"-p", "x" + std::string(kSolved).substr(1)},
       {},
       "character 'x' at position 1"},
      {"pattern twisted",
       {"-p", solved_with_swaps({{8, 9}, {8, 20}})},
       {},
       "corner piece is twisted"},
      {"pattern flipped", {"-p", solved_with_swaps({{5, 10}})}, {}, "edge piece is flipped"},
      {"scramble with a bad letter",
       {"--scramble", "R U q"},
       {},
       "invalid moves 'R U q' for --scramble: character 'q' at position 5 is no move"},
      {"scramble with an open group",
       {"--scramble=R (U F"},
       {},
       "character '(' at position 3 opens a group that is never closed"},
      {"scramble missing", {"--scramble"}, {}, "'--scramble' needs a value"},
      {"random count text", {"--random", "x"}, {}, "invalid cube count 'x' for --random"},
      {"random count negative", {"--random", "-1"}, {}, "invalid cube count '-1'"},
      {"seed too big", {"--random", "1", "--seed", "18446744073709551616"}, {}, "invalid seed"},
      {"seed alone", {"--seed", "3"}, {}, "--seed is only used with --random"},
      {"all alone", {"--all"}, {}, "--all lists shortest answers: give --optimal too"},
      {"optimal with a pattern", {"-O", "-p", kSolved}, {}, "it takes no --pattern"},
      {"bad move set",
       {"-O", "--moves", "R X"},
       {},
       "invalid move set 'R X' for --moves: character 'X' at position 3"},
      {"moves alone", {"--moves", "R U"}, {}, "give --optimal too"},
      {"bad metric", {"-O", "--metric", "htm"}, {}, "invalid metric 'htm' for --metric"},
      {"extra too large", {"-O", "--extra", "3"}, {}, "expects 0, 1 or 2"},
      {"count without a list", {"-O", "--count", "3"}, {}, "give --all or --extra too"},
      {"slices alone", {"--slices"}, {}, "give --optimal or --quick"},
      {"quick and optimal", {"-O", "--quick", "2"}, {}, "it takes no --optimal"},
      {"random with a cube", {"--random", "1", kSolved}, {}, "give no cubes or --scramble"},
      {"random with a scramble",
       {"--scramble", "R", "--random", "1"},
       {},
       "give no cubes or --scramble"},
      {"empty scramble", {"--scramble", ""}, {}, "no moves given with --scramble"},
      {"blank scramble", {"--scramble= . "}, {}, "no moves given with --scramble"},
      {"two patterns", {"-p", kSolved, "-p", kSolved}, {}, "the pattern is given twice with -p"},
      {"random and optimal",
       {"--random", "2", "-O"},
       {},
       "--random prints cubes instead of "
       "solving them: it takes no --optimal"},
      {"random and bench", {"--bench", "--random=2"}, {}, "it takes no --bench"},
      {"random and build", {"--build-tables", "--random", "3"}, {}, "it takes no --build-tables"},
      {"random and pattern", {"--random", "3", "-p", kSolved}, {}, "it takes no --pattern"},
      {"bench and build", {"--bench", "--build-tables"}, {}, "--bench and --build-tables do one"},
      {"build with a cube",
       {"--build-tables", kSolved},
       {},
       "--build-tables builds the tables "
       "and solves nothing: give no cubes"},
      {"bench with a scramble", {"--bench", "--scramble", "R"}, {}, "--bench solves its own"},
      {"all with a cap",
       {"-j3", "-O", "--all=5"},
       with([](Options& o) { o.optimal = true, o.all_shortest = true, o.all_cap = 5; }),
       ""},
      {"all cap zero", {"-O", "--all=0"}, {}, "invalid answer count '0' for --all"},
      {"all cap empty", {"-O", "--all="}, {}, "'--all' needs a number after '='"},
      {"all cap too big", {"-O", "--all=1000001"}, {}, "from 1 to 1000000"},
  };
  for (const auto& c : cases) {
    // Names the row in any failure reported from this pass of the loop.
    SCOPED_TRACE(c.name);
    // The views point into the row's own strings, which live until the table goes out of scope
    // after the loop.
    const auto r = parse_arguments(std::vector<std::string_view>(c.args.begin(), c.args.end()));
    if (!c.error.empty()) {
      // Looks for a part of the message, so a row pins the words that matter and not the whole
      // text. On a mismatch the message itself is printed and the remaining rows still run.
      EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
      // A refused list has no options worth comparing.
      continue;
    }
    ASSERT_TRUE(r.ok()) << r.error;
    // On a mismatch both records are written out through PrintTo above.
    EXPECT_EQ(r.options, c.expected);
  }
}

// The request the command line makes: --optimal has no time limit unless -t is given, and
// a move limit is the search's own (the solved cube: an argument of its own).
TEST(ParseArguments, TheRequestCarriesTheLimitsAsGiven) {
  const struct {
    // Views of string literals, which outlive the parse.
    std::vector<std::string_view> args;
    SolveGoal goal;
    // -1 stands for no limit at all. It differs from 0, which is a limit the user gave and is
    // passed on as it is.
    int time_limit;
    int max_length;
    // One more than the number of answers the option allows: --all=3 asks for 4 and a bare --all
    // for 1001. 0 means that no list is wanted.
    int all_answers;
  } cases[] = {
      {{}, SolveGoal::FirstAnswer, 30, 24, 0},
      {{"-t", "5", "-n", "20"}, SolveGoal::FirstAnswer, 5, 20, 0},
      {{"-O"}, SolveGoal::Shortest, -1, 24, 0},
      {{"-O", "-n", "18"}, SolveGoal::Shortest, -1, 18, 0},
      {{"-O", "-t", "30"}, SolveGoal::Shortest, 30, 24, 0},
      {{"-O", "-t", "0"}, SolveGoal::Shortest, 0, 24, 0},
      {{"-O", "--all"}, SolveGoal::Shortest, -1, 24, 1001},
      {{"-O", "--all=3"}, SolveGoal::Shortest, -1, 24, 4},
  };
  for (const auto& c : cases) {
    const auto r = parse_arguments(c.args);
    ASSERT_TRUE(r.ok()) << r.error;
    // Goes through the real parser first, so the rows cover the defaults (30 and 24) as well as
    // the conversion of options into a request.
    const SolveRequest request = quorvel_cli::request_for(kSolved, r.options);
    EXPECT_EQ(request.goal, c.goal) << c.args.size();
    EXPECT_EQ(request.time_limit, c.time_limit) << c.args.size();
    EXPECT_EQ(request.max_length, c.max_length) << c.args.size();
    EXPECT_EQ(request.all_answers, c.all_answers) << c.args.size();
  }
}

// Without -j the count comes from the machine, so just its lower bound can be pinned. An empty
// argument list is also no parse error: it leaves the cubes empty.
TEST(ParseArguments, DefaultJobsIsAtLeastOne) {
  const auto r = parse_arguments({});
  ASSERT_TRUE(r.ok());
  EXPECT_GE(r.options.jobs, 1);
  EXPECT_TRUE(r.options.cubes.empty());
}

#ifdef __linux__
// As many cubes at a time as the processors the program may run on (taskset, a container's
// processors), not all the machine's.
TEST(ParseArguments, DefaultJobsAreTheProcessorsTheProgramMayUse) {
  // Runs inside the forked child, after its affinity is narrowed, so the parser has to work out
  // the count there.
  const auto jobs = [] { return parse_arguments({}).options.jobs; };
  // A child that could not be set up gives -1, which fails this check instead of passing
  // unnoticed.
  EXPECT_EQ(affinity_testing::in_narrowed_child(1, jobs), 1);
  // Two processors must be allowed by the affinity, or the helper returns -1, and also be counted
  // by the library itself, or 2 would be the wrong expectation.
  if (affinity_testing::allowed_processors() >= 2 && platform::usable_processors() >= 2) {
    EXPECT_EQ(affinity_testing::in_narrowed_child(2, jobs), 2);
  }
}
#endif

// Feeds the bytes one at a time, as a reader of a stream would, and collects the finished lines.
std::vector<InputLine> split(std::string_view bytes) {
  LineAssembler a;
  std::vector<InputLine> lines;
  for (char c : bytes)
    if (a.push(c)) lines.push_back(a.line());
  // Closes a last line that has no newline. Input that is empty or ends in a newline adds nothing
  // here: "\n" gives one line, not two.
  if (a.finish()) lines.push_back(a.line());
  return lines;
}

TEST(LineAssembler, SplitsAndTrims) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    // A std::string, so that a NUL can be part of the input; the NUL row needs its s suffix, or
    // the literal would end at its first byte.
    std::string input;
    std::vector<std::tuple<uint64_t, std::string, size_t>> lines;  // number, text, length
  };
  const std::vector<Case> cases = {
      {"empty input", "", {}},
      {"one line without newline", "abc", {{1, "abc", 3}}},
      {"newline only", "\n", {{1, "", 0}}},
      {"blank lines keep their numbers",
       "\n \t\nxy\n\n",
       {{1, "", 0}, {2, "", 0}, {3, "xy", 2}, {4, "", 0}}},
      {"CRLF", "ab\r\ncd\r\n", {{1, "ab", 2}, {2, "cd", 2}}},
      {"surrounding blanks", " \t\v\f a b \r\t \n", {{1, "a b", 3}}},
      {"trailing blank-only line", "a\n  ", {{1, "a", 1}, {2, "", 0}}},
      {"NUL is content", "\0a\0\n"s, {{1, "\0a\0"s, 3}}},
      {"lone CR is blank", "\r", {{1, "", 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = split(c.input);
    // Stops here on a wrong number of lines, since the loop below indexes both lists by the same
    // i.
    ASSERT_EQ(got.size(), c.lines.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].number, std::get<0>(c.lines[i]));
      EXPECT_EQ(got[i].text, std::get<1>(c.lines[i]));
      // The length is that of the trimmed line: " \t\v\f a b \r\t \n" counts 3, for "a b" with its
      // inner blank.
      EXPECT_EQ(got[i].length, std::get<2>(c.lines[i]));
    }
  }
}

// The assembler must trim and count a line far longer than what it keeps of it.
TEST(LineAssembler, LongLineKeepsOnlyItsStartButCountsItsLength) {
  // Two blanks in front and three behind must not be counted, which leaves exactly 1,000,000.
  std::string input = "  " + std::string(1'000'000, 'U') + "   \nnext";
  // Replaces a letter and adds none, so the expected length stays the same. The blank lies beyond
  // the kept start, so the kept text is still expected to be just U's.
  input[2 + 500'000] = ' ';  // inner blanks stay part of the line
  const auto got = split(input);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].length, 1'000'000u);
  EXPECT_EQ(got[0].text, std::string(InputLine::kKeptBytes, 'U'));
  // The long line must leave nothing behind: the next one has its own number and text.
  EXPECT_EQ(got[1].number, 2u);
  EXPECT_EQ(got[1].text, "next");
}

// check_cube decides the same as the solver, which the pattern check and -p rely on.
class CheckCube : public ::testing::Test {
 protected:
  // Runs once, before the first test of this suite.
  static void SetUpTestSuite() {
    set_table_progress_stream(nullptr);
    // One directory for the whole suite, so that tables stored by one test can serve the next.
    cache_dir_ = temp_files::temp_dir();
  }
  static inline std::string cache_dir_;
};

// Gives the same faulty cubes to the command line's check and to the full solver and expects the
// same status from both.
TEST_F(CheckCube, AgreesWithTheSolverOnEveryFault) {
  struct Case {
    const char* name;
    std::string facelets;
    SolveStatus expected;
  };
  // The swaps break one thing at a time. 5 and 10 are the two sides of one edge, so exchanging
  // them flips it. 10 and 19 belong to two edges that share their U side, so those edges trade
  // places. 10 and 25 leave one edge twice and another missing, and 9 and 53 make a corner of U, B
  // and F, which no cube has.
  const std::vector<Case> cases = {
      {"solved", kSolved, SolveStatus::Solved},
      {"scrambled", cube_testing::apply_moves(kSolved, "R U2 F' L D B2"), SolveStatus::Solved},
      {"short", "UUUU", SolveStatus::WrongLength},
      {"long", std::string(kSolved) + "U", SolveStatus::WrongLength},
      {"lower case", "u" + std::string(kSolved).substr(1), SolveStatus::BadCharacter},
      {"NUL", std::string(1, '\0') + std::string(kSolved).substr(1), SolveStatus::BadCharacter},
      {"counts", "R" + std::string(kSolved).substr(1), SolveStatus::WrongCounts},
      {"edge missing", solved_with_swaps({{10, 25}}), SolveStatus::EdgeMissing},
      {"edge flipped", solved_with_swaps({{5, 10}}), SolveStatus::EdgeFlipped},
      {"corner missing", solved_with_swaps({{9, 53}}), SolveStatus::CornerMissing},
      {"corner twisted", solved_with_swaps({{8, 9}, {8, 20}}), SolveStatus::CornerTwisted},
      {"two edges exchanged", solved_with_swaps({{10, 19}}), SolveStatus::PiecesExchanged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(quorvel_cli::check_cube(c.facelets), c.expected);
    SolveStatus status = SolveStatus::Solved;
    // The facelets go in with their length. As a C string the NUL row would look empty and be
    // refused for its length, not for its character.
    char* answer = solution(c.facelets, 24, 30, 1, cache_dir_.c_str(), &status);
    // For the faulty rows the solver has to overwrite the Solved that status starts with.
    EXPECT_EQ(status, c.expected);
    // The answer is malloc'ed text owned by the caller; free accepts the null of a refused cube.
    free(answer);
  }
}

// solve_input gets the kept text and the true length of a line separately, and its reasons are
// compared in full because users read them.
TEST_F(CheckCube, SolveInputReportsTheInputsOwnFaults) {
  Options o;
  o.cache_dir = cache_dir_;
  // The kept text of a long line is cut, but the reason names the full length.
  const auto long_line = quorvel_cli::solve_input(std::string(64, 'U'), 5000, o);
  EXPECT_FALSE(long_line.solved);
  // 64 letters were passed as text, so a reason built from the text's own size would say 64.
  EXPECT_EQ(long_line.reason, "expected exactly 54 letters, got 5000");

  // With a pattern, a faulty cube is refused for its own fault, not its patterned form's.
  o.pattern = cube_testing::apply_moves(kSolved, "F R");
  // Exchanges the two sides of one edge, a fault that leaves the letter counts right.
  const std::string flipped = solved_with_swaps({{5, 10}});
  const auto refused = quorvel_cli::solve_input(flipped, 54, o);
  EXPECT_FALSE(refused.solved);
  EXPECT_EQ(refused.reason, "an edge piece is flipped");

  const std::string cube = cube_testing::apply_moves(kSolved, "U2 B L'");
  // The pattern set above is still in force, so the answer has to lead to "F R" applied to a
  // solved cube, not to the solved cube.
  const auto solved = quorvel_cli::solve_input(cube, 54, o);
  ASSERT_TRUE(solved.solved) << solved.reason;
  // The answer must not end in a blank. back() needs a text that is not empty, which holds because
  // this cube differs from the pattern and takes at least one move.
  EXPECT_NE(solved.answer.back(), ' ');
  // Plays the answer on the cube and compares the result, since many different answers would be
  // right.
  EXPECT_EQ(cube_testing::apply_moves(cube, solved.answer), o.pattern);
}

}  // namespace
