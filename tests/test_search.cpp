#include <gtest/gtest.h>
#include <quorvel/search.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cube_testing.h"
#include "table_fixture.h"
#include "vectors.h"

using cube_testing::kSolved;

namespace {

struct Text {
  explicit Text(char* p) : text(p, &free) {}
  std::unique_ptr<char, decltype(&free)> text;
  bool null() const { return text == nullptr; }
  std::string str() const { return text ? text.get() : "null"; }
};

Text solve(const std::string& facelets, int maxLength = 24, int timeLimit = 30, int mark = 1) {
  return Text(
      solution(facelets.c_str(), maxLength, timeLimit, mark, table_fixture::tables_dir().c_str()));
}

std::vector<std::string> tokens(const std::string& text) {
  std::istringstream s(text);
  std::vector<std::string> out;
  for (std::string t; s >> t;) out.push_back(t);
  return out;
}

// Faces of an answer's moves, skipping the phase mark.
std::vector<int> faces(const std::string& text) {
  std::vector<int> out;
  for (const int m : cube_testing::moves_of(text)) out.push_back(m / 3);
  return out;
}

TEST(Search, PatternTransformReferenceOutputs) {
  const auto rows = vectors::read_tsv("patternize.tsv");
  ASSERT_FALSE(rows.empty());
  for (const auto& row : rows) {
    char out[56];
    memset(out, 'x', sizeof out);
    patternize(row[0].c_str(), row[1].c_str(), out);
    EXPECT_EQ(row[2], std::string(out)) << row[0] << " / " << row[1];
    EXPECT_EQ('x', out[55]);
  }
}

TEST(Search, PatternTransformTurnsACubeIntoThePattern) {
  std::mt19937_64 rng(23);
  for (int round = 0; round < 5; ++round) {
    const std::string cube = cube_testing::random_facelets(rng);
    const std::string pattern = cube_testing::random_facelets(rng);
    char out[55];
    patternize(cube.c_str(), pattern.c_str(), out);
    const Text answer = solve(out);
    ASSERT_FALSE(answer.null());
    EXPECT_EQ(pattern, cube_testing::apply_moves(cube, answer.str()));
    patternize(cube.c_str(), kSolved, out);
    EXPECT_EQ(cube, out);
    patternize(cube.c_str(), cube.c_str(), out);
    EXPECT_STREQ(kSolved, out);
  }
}

// Random cubes: the answer solves the cube, stays within the limit, marks the phases once and
// never puts two moves on one face or opposite faces in the wrong order, not even at the mark.
TEST(Search, AnswersSolveRandomCubesAndKeepTheMoveRules) {
  std::mt19937_64 rng(29);
  for (int round = 0; round < 40; ++round) {
    const std::string cube = cube_testing::random_facelets(rng);
    const Text answer = solve(cube);
    ASSERT_FALSE(answer.null()) << cube;
    const std::string text = answer.str();
    EXPECT_EQ(' ', text.back());
    EXPECT_EQ(kSolved, cube_testing::apply_moves(cube, text)) << cube << " -> " << text;
    const auto t = tokens(text);
    EXPECT_EQ(1, std::count(t.begin(), t.end(), ".")) << text;
    const auto f = faces(text);
    EXPECT_LE(f.size(), 24u);
    for (size_t i = 1; i < f.size(); ++i)
      EXPECT_FALSE(f[i] == f[i - 1] || f[i] == f[i - 1] - 3) << text;
    const Text unmarked = solve(cube, 24, 30, 0);
    std::string withoutMark = text;
    withoutMark.erase(withoutMark.find(". "), 2);
    EXPECT_EQ(withoutMark, unmarked.str());
  }
}

TEST(Search, RefusalsComeBackAsNullWithTheirReason) {
  std::string tenU = kSolved;
  tenU[9] = 'U';
  std::string lower = kSolved;
  lower[0] = 'u';
  std::string twisted = kSolved;  // the URF corner turned in place: U9, R1, F3 show F, U, R
  twisted[8] = 'F';
  twisted[9] = 'U';
  twisted[20] = 'R';
  std::string flipped = kSolved;
  std::swap(flipped[5], flipped[10]);  // the UR edge turned over
  std::string exchanged = kSolved;
  std::swap(exchanged[10], exchanged[19]);  // UR and UF change places
  std::string swappedStickers = kSolved;    // U9 and D7 exchanged: both corners still read as home
  std::swap(swappedStickers[8], swappedStickers[33]);
  std::string duplicated = kSolved;  // UR shows U and F like UF; the F centre takes the R
  duplicated[10] = 'F';
  duplicated[22] = 'R';
  const struct {
    const char* what;
    std::string cube;
    int maxLength;
    SolveStatus status;
  } cases[] = {
      {"ten U", tenU, 24, SolveStatus::WrongCounts},
      {"lower-case letter", lower, 24, SolveStatus::BadCharacter},
      {"twisted corner", twisted, 24, SolveStatus::CornerTwisted},
      {"flipped edge", flipped, 24, SolveStatus::EdgeFlipped},
      {"two edges exchanged", exchanged, 24, SolveStatus::PiecesExchanged},
      {"an edge twice", duplicated, 24, SolveStatus::EdgeMissing},
      {"U and D stickers of two corners exchanged", swappedStickers, 24, SolveStatus::UnknownPiece},
      {"move limit", cube_testing::apply_moves(kSolved, "R U F D L B R2 F' U2"), 5,
       SolveStatus::MoveLimit},
      {"record too small", kSolved, 31, SolveStatus::BadArgument},
  };
  for (const auto& c : cases) {
    SolveStatus status = SolveStatus::Solved;
    char* text = solution(std::string_view(c.cube), c.maxLength, 30, 1,
                          table_fixture::tables_dir().c_str(), &status);
    EXPECT_EQ(nullptr, text) << c.what;
    free(text);
    EXPECT_EQ(c.status, status) << c.what;
    EXPECT_TRUE(solve(c.cube, c.maxLength).null()) << c.what;
  }
}

// A time limit never refuses a cube that needs no time: the one-move cube is answered before
// the clock is first read, even with a limit of 0; the solved cube and an easy one within a
// limit of 1 second.
TEST(Search, TimeLimitStillAnswersCubesThatNeedNoTime) {
  const struct {
    std::string cube;
    int timeLimit;
    const char* expected;
  } cases[] = {
      {cube_testing::apply_moves(kSolved, "U"), 0, "U' . "},
      {cube_testing::apply_moves(kSolved, "U"), 1, "U' . "},
      {kSolved, 1, "R L U2 R L' . B2 U2 R2 F2 L2 D2 L2 F2 "},
      {cube_testing::apply_moves(kSolved, "F R U"), 1, "U' R' F' . "},
  };
  for (const auto& c : cases) {
    SolveStatus status = SolveStatus::TimeLimit;
    const Text answer(solution(std::string_view(c.cube), 24, c.timeLimit, 1,
                               table_fixture::tables_dir().c_str(), &status));
    EXPECT_EQ(c.expected, answer.str()) << c.cube << " limit " << c.timeLimit;
    EXPECT_EQ(SolveStatus::Solved, status);
  }
}

// The limit counts from the start of the call: with 0 seconds nothing beyond what is immediate
// is searched, not even the solved cube's 13 moves (a calendar clock in whole seconds let it
// through unless a second happened to begin during the search); it gets the empty answer.
TEST(Search, TimeLimitZeroAllowsNoSearch) {
  SolveStatus status = SolveStatus::Solved;
  const Text answer(
      solution(std::string_view(kSolved), 24, 0, 1, table_fixture::tables_dir().c_str(), &status));
  EXPECT_EQ("", answer.str());
  EXPECT_EQ(SolveStatus::AlreadySolved, status);
}

// The solved cube is never refused for a limit: its usual answer (13 moves, which stored answers
// rely on) where it fits, else the empty answer with a status of its own (not some shorter
// sequence back to the solved cube), with any number of threads. A cube one move away under a
// move limit of 0 stays refused, and the caller's cancel flag still stops the search for the
// usual answer.
TEST(Search, SolvedCubeUnderALimitGetsTheEmptyAnswer) {
  const char* usual = "R L U2 R L' . B2 U2 R2 F2 L2 D2 L2 F2 ";
  const std::string oneMove = cube_testing::apply_moves(kSolved, "U");
  const struct {
    std::string cube;
    int maxLength;
    int timeLimit;
    const char* answer;
    SolveStatus status;
  } cases[] = {
      {kSolved, 13, 30, usual, SolveStatus::Solved},
      {kSolved, 12, 30, "", SolveStatus::AlreadySolved},
      {kSolved, 5, 30, "", SolveStatus::AlreadySolved},
      {kSolved, 0, 30, "", SolveStatus::AlreadySolved},
      {kSolved, 24, 0, "", SolveStatus::AlreadySolved},
      {oneMove, 0, 30, "null", SolveStatus::MoveLimit},
  };
  const char* dir = table_fixture::tables_dir().c_str();
  for (const auto& c : cases) {
    for (const int threads : {1, 2}) {
      SolveStatus status = SolveStatus::Cancelled;
      const Text answer(solve_cube(c.cube, c.maxLength, c.timeLimit, 1, dir, &status,
                                   SearchKind::Plain, nullptr, nullptr, threads));
      EXPECT_EQ(c.answer, answer.str()) << c.cube << " -n " << c.maxLength << " -t " << c.timeLimit;
      EXPECT_EQ(c.status, status) << c.cube << " -n " << c.maxLength << " -t " << c.timeLimit;
    }
  }
  std::atomic<bool> cancel{true};
  SolveStatus status = SolveStatus::Solved;
  EXPECT_EQ(nullptr,
            solve_cube(kSolved, 24, 30, 1, dir, &status, SearchKind::Plain, nullptr, &cancel));
  EXPECT_EQ(SolveStatus::Cancelled, status);
  const char* letters[] = {"U", "R", "F", "D", "L", "B"};
  EXPECT_EQ("the cube is already solved",
            describe_refusal(SolveStatus::AlreadySolved, kSolved, letters, 5, 30));
}

// A refusal for the move limit ends with the last phase-1 length that fits in the limit: one
// more length could only find sequences that leave phase 2 no moves at all (a phase-1 length
// equal to the limit leaves none already), and costs more work than every length before it.
// Far from the phase-2 group every length is its 18 first moves, all cut at once.
TEST(Search, MoveLimitRefusalSearchesNoLengthBeyondTheLimit) {
  // Every edge flipped: seven moves or more from the phase-2 group.
  const std::string superflip = "UBULURUFURURFRBRDRFUFLFRFDFDFDLDRDBDLULBLFLDLBUBRBLBDB";
  ASSERT_EQ(SolveStatus::Solved, check_facelets(superflip));
  const char* dir = table_fixture::tables_dir().c_str();
  for (const int maxLength : {1, 2, 3, 4}) {
    SolveStatus status = SolveStatus::Solved;
    SearchStats stats;
    const Text answer(
        solve_cube(superflip, maxLength, 30, 1, dir, &status, SearchKind::Plain, &stats));
    EXPECT_TRUE(answer.null()) << answer.str();
    EXPECT_EQ(SolveStatus::MoveLimit, status);
    EXPECT_EQ(18u * static_cast<unsigned>(maxLength), stats.phase1Nodes) << "-n " << maxLength;
    EXPECT_EQ(0u, stats.phase2Calls) << "-n " << maxLength;
  }
}

TEST(Search, TimeLimitIsCheckedInWholeSeconds) {
  // A hard cube with a short move limit keeps the search busy well past a zero-second limit.
  const std::string cube = "RDRFURBLFLBFDRULRFLDUFFRULUBUBLDUULLBDDULRFFRDBDBBFDBR";
  SolveStatus status = SolveStatus::Solved;
  char* text =
      solution(std::string_view(cube), 18, 0, 1, table_fixture::tables_dir().c_str(), &status);
  EXPECT_EQ(nullptr, text);
  free(text);
  EXPECT_EQ(SolveStatus::TimeLimit, status);
}

// The cancel flag is read where the clock is: a set flag stops a search that has to work, a
// flag set by another thread stops a running one, and a flag left unset changes nothing.
TEST(Search, CancelFlagStopsTheSearch) {
  const std::string hard = "RDRFURBLFLBFDRULRFLDUFFRULUBUBLDUULLBDDULRFFRDBDBBFDBR";
  const char* dir = table_fixture::tables_dir().c_str();
  for (const SearchKind kind : {SearchKind::Plain, SearchKind::Auto}) {
    std::atomic<bool> cancel{true};
    SolveStatus status = SolveStatus::Solved;
    EXPECT_EQ(nullptr, solve_cube(hard, 18, 3600, 1, dir, &status, kind, nullptr, &cancel));
    EXPECT_EQ(SolveStatus::Cancelled, status);

    cancel = false;
    std::thread stopper([&cancel] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      cancel = true;
    });
    status = SolveStatus::Solved;
    char* text = solve_cube(hard, 18, 3600, 1, dir, &status, kind, nullptr, &cancel);
    stopper.join();
    EXPECT_EQ(nullptr, text);
    free(text);
    EXPECT_EQ(SolveStatus::Cancelled, status);
  }
  std::atomic<bool> never{false};
  std::mt19937_64 rng(37);
  for (int i = 0; i < 5; ++i) {
    const std::string cube = cube_testing::random_facelets(rng);
    SolveStatus status = SolveStatus::Cancelled;
    const Text answer(solve_cube(cube, 24, 30, 1, dir, &status, SearchKind::Auto, nullptr, &never));
    EXPECT_EQ(solve(cube).str(), answer.str());
    EXPECT_EQ(SolveStatus::Solved, status);
  }
  const char* letters[] = {"U", "R", "F", "D", "L", "B"};
  EXPECT_EQ("cancelled", describe_refusal(SolveStatus::Cancelled, hard, letters, 24, 30));
}

// A search on two threads reads the clock and the cancel flag as one does: a limit of 0 still
// answers the one-move cube and nothing that needs a search, a limit of 1 second stops both
// threads, a flag set before or during the search stops it, and a flag never set changes no
// answer. Every length that can be split among the threads is.
TEST(Search, TwoThreadsStopOnTheClockAndTheCancelFlag) {
  const std::string hard = "RDRFURBLFLBFDRULRFLDUFFRULUBUBLDUULLBDDULRFFRDBDBBFDBR";
  const char* dir = table_fixture::tables_dir().c_str();
  const cube_testing::SplitEveryLength split;
  const struct {
    std::string cube;
    int maxLength;
    int timeLimit;
    SolveStatus status;
    const char* answer;
  } timed[] = {
      {cube_testing::apply_moves(kSolved, "U"), 24, 0, SolveStatus::Solved, "U' . "},
      {kSolved, 24, 0, SolveStatus::AlreadySolved, ""},
      {hard, 18, 0, SolveStatus::TimeLimit, "null"},
      {hard, 18, 1, SolveStatus::TimeLimit, "null"},
      {kSolved, 24, 1, SolveStatus::Solved, "R L U2 R L' . B2 U2 R2 F2 L2 D2 L2 F2 "},
  };
  for (const auto& c : timed) {
    SolveStatus status = SolveStatus::Cancelled;
    const Text answer(solve_cube(c.cube, c.maxLength, c.timeLimit, 1, dir, &status,
                                 SearchKind::Auto, nullptr, nullptr, 2));
    EXPECT_EQ(c.answer, answer.str()) << c.cube << " limit " << c.timeLimit;
    EXPECT_EQ(c.status, status) << c.cube << " limit " << c.timeLimit;
  }

  std::atomic<bool> cancel{true};
  SolveStatus status = SolveStatus::Solved;
  EXPECT_EQ(nullptr,
            solve_cube(hard, 18, 3600, 1, dir, &status, SearchKind::Auto, nullptr, &cancel, 2));
  EXPECT_EQ(SolveStatus::Cancelled, status);
  for (const int delayMs : {5, 50, 200}) {
    cancel = false;
    std::thread stopper([&cancel, delayMs] {
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      cancel = true;
    });
    status = SolveStatus::Solved;
    SearchStats stats;
    const Text answer(
        solve_cube(hard, 18, 3600, 1, dir, &status, SearchKind::Auto, &stats, &cancel, 2));
    stopper.join();
    EXPECT_TRUE(answer.null()) << answer.str();
    EXPECT_EQ(SolveStatus::Cancelled, status) << "cancelled after " << delayMs << " ms";
  }

  std::atomic<bool> never{false};
  std::mt19937_64 rng(38);
  for (int i = 0; i < 5; ++i) {
    const std::string cube = cube_testing::random_facelets(rng);
    status = SolveStatus::Cancelled;
    const Text answer(
        solve_cube(cube, 22, 30, 1, dir, &status, SearchKind::Auto, nullptr, &never, 2));
    EXPECT_EQ(solve(cube, 22).str(), answer.str());
    EXPECT_EQ(SolveStatus::Solved, status);
  }
}

TEST(Search, StringViewOverloadReadsNothingPastAShortString) {
  // Heap copies, so that a read past the end is caught by the address checker.
  for (size_t length : {0, 1, 53, 55}) {
    std::unique_ptr<char[]> text(new char[length]);
    memset(text.get(), 'U', length);
    SolveStatus status = SolveStatus::Solved;
    EXPECT_EQ(nullptr, solution(std::string_view(text.get(), length), 24, 30, 1,
                                table_fixture::tables_dir().c_str(), &status));
    EXPECT_EQ(SolveStatus::WrongLength, status);
  }
  std::unique_ptr<char[]> exact(new char[54]);
  memcpy(exact.get(), kSolved, 54);
  Text answer(
      solution(std::string_view(exact.get(), 54), 24, 30, 1, table_fixture::tables_dir().c_str()));
  EXPECT_EQ("R L U2 R L' . B2 U2 R2 F2 L2 D2 L2 F2 ", answer.str());
}

TEST(Search, ConcurrentCallsGiveTheSerialAnswers) {
  std::mt19937_64 rng(31);
  std::vector<std::string> cubes;
  for (int i = 0; i < 16; ++i) cubes.push_back(cube_testing::random_facelets(rng));
  std::vector<std::string> serial;
  for (const auto& c : cubes) serial.push_back(solve(c).str());
  std::vector<std::string> parallel(cubes.size());
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (size_t i = t; i < cubes.size(); i += 4) parallel[i] = solve(cubes[i]).str();
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(serial, parallel);
}

TEST(SolutionText, Layout) {
  SearchRecord r{};
  const int moves[][2] = {{1, 1}, {0, 3}, {2, 2}};
  for (int i = 0; i < 3; ++i) {
    r.face[i] = moves[i][0];
    r.power[i] = moves[i][1];
  }
  const struct {
    int length, boundary;
    const char* expected;
  } cases[] = {
      {3, 2, "R U' . F2 "}, {3, -1, "R U' F2 "}, {3, 3, "R U' F2 . "}, {3, 0, "R U' F2 "},
      {3, 4, "R U' F2 "},   {0, 1, ""},          {1, 1, "R . "},
  };
  for (const auto& c : cases) {
    Text t(solutionToString(&r, c.length, c.boundary));
    EXPECT_EQ(c.expected, t.str()) << c.length << " " << c.boundary;
  }
  SearchRecord longest{};
  for (int i = 0; i < 24; ++i) {
    longest.face[i] = i % 6;
    longest.power[i] = 2;
  }
  EXPECT_EQ(74u, strlen(Text(solutionToString(&longest, 24, 11)).text.get()));
}

TEST(Search, DescribeRefusal) {
  const char* letters[] = {"U", "R", "F", "D", "L", "B"};
  std::string tenU = kSolved;
  tenU[9] = 'U';
  EXPECT_EQ("U 10x, R 8x (each must occur 9 times)",
            describe_refusal(SolveStatus::WrongCounts, tenU, letters, 24, 30));
  std::string withX = kSolved;
  withX[3] = 'x';
  EXPECT_EQ("character 'x' at position 4 is not one of U R F D L B",
            describe_refusal(SolveStatus::BadCharacter, withX, letters, 24, 30));
  EXPECT_EQ("expected exactly 54 letters, got 3",
            describe_refusal(SolveStatus::WrongLength, "UUU", letters, 24, 30));
  EXPECT_EQ("no solution within 20 moves",
            describe_refusal(SolveStatus::MoveLimit, kSolved, letters, 20, 30));
}

}  // namespace
