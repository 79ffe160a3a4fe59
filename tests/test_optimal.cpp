// The shortest-answer search: its lengths against an independent breadth-first count of all
// cubes near the solved one, its bound on turned cubes, its choice among several shortest
// answers, and its time limit.
#include <gtest/gtest.h>
#include <quorvel/search.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "coordcube.h"
#include "cube_testing.h"
#include "optimal.h"
#include "optimal_testing.h"
#include "scramble.h"
#include "symmetry_tables.h"
#include "table_fixture.h"

namespace fs = std::filesystem;
using namespace cube_testing;
using namespace optimal_testing;

namespace {

const std::string& sharedDir() {
  return table_fixture::shared_tables_dir();
}

class Optimal : public ::testing::Test {
 protected:
  void SetUp() override {
    sharedDir();
    ASSERT_TRUE(symmetry::ready());
  }
};

TEST_F(Optimal, LengthsAreTheTrueDistancesOfCubesNearSolved) {
  std::mt19937_64 rng(20261216);
  OptimalRequest request;
  request.threads = 2;
  for (int length = 1; length <= 2 * kBallDepth; ++length) {
    for (int round = 0; round < 3; ++round) {
      const std::vector<int> scramble = randomMoves(rng, length);
      const CubieCube cube = cubeAfter(scramble);
      const int expected = trueDistance(cube);
      ASSERT_GE(expected, 0);
      const OptimalResult r = solve_optimal(cube, undoing(scramble), request);
      SCOPED_TRACE(moves_to_string(scramble));
      EXPECT_EQ(r.end, OptimalEnd::Proven);
      EXPECT_EQ(static_cast<int>(r.moves.size()), expected);
      EXPECT_EQ(r.proven_below, expected);
      CubieCube after = cube;
      apply_moves(after, r.moves);
      EXPECT_TRUE(same(after, solved())) << moves_to_string(r.moves);
    }
  }
}

// The farthest a cube's twist, flip and slice get from the phase-2 group is 12 moves. This
// cube is 12 from it along the U-D axis (twist 1106, flip 7, the slice edges home), and 12
// from solved: the exact walk must go the whole way, the two-phase search's exact bound must
// take it (fewer phase-1 nodes than the plain bounds), and the shortest answer is proven.
TEST_F(Optimal, ACubeTwelveMovesFromThePhaseTwoGroup) {
  const std::string scramble = "R' U F' L2 D' F' U F2 R' D2 U' R'";
  const CubieCube cube = cubeAfter(moves_of(scramble));
  EXPECT_EQ(axis_phase1_distances(cube), (std::array<int, 3>{12, 10, 9}));
  EXPECT_EQ(optimal_lower_bound(cube), 12);

  const std::string facelets = facelets_of(cube);
  SearchStats plain, fast;
  for (auto [kind, stats] :
       {std::pair{SearchKind::Plain, &plain}, std::pair{SearchKind::Fast, &fast}}) {
    SolveStatus status = SolveStatus::Solved;
    char* text = solve_cube(facelets, 24, 60, 0, sharedDir().c_str(), &status, kind, stats);
    ASSERT_NE(text, nullptr) << static_cast<int>(status);
    EXPECT_EQ(apply_moves(facelets, text), kSolved) << text;
    free(text);
  }
  EXPECT_LT(fast.phase1Nodes, plain.phase1Nodes);

  const OptimalResult r = solve_optimal(cube, {}, OptimalRequest{});
  EXPECT_EQ(r.end, OptimalEnd::Proven);
  EXPECT_EQ(r.moves.size(), 12u) << moves_to_string(r.moves);
  EXPECT_EQ(r.proven_below, 12);
  CubieCube after = cube;
  apply_moves(after, r.moves);
  EXPECT_TRUE(same(after, solved())) << moves_to_string(r.moves);
}

// Of a node's children, the two axes farther from their goals are read only for those the
// nearest axis leaves room (a child at that axis's distance `remaining` is doomed already):
// pinned on one thread, on bounds of the phase-1 distances alone, for a fixed cube. (The
// search takes the nodes of one level in runs: the run where the answer is found is searched
// whole, and counted.)
TEST_F(Optimal, TheOtherAxesAreReadOnlyForChildrenTheTightestAxisKeeps) {
  OptimalRequest request;
  request.threads = 1;
  const OptimalResult r =
      solve_optimal(cubeAfter(moves_of("F2 U' R D2 B L' U2 F' R2 D L U B2")), {}, request);
  ASSERT_EQ(r.end, OptimalEnd::Proven);
  EXPECT_EQ(r.moves.size(), 13u);
  EXPECT_EQ(r.nodes, 9722u);
  EXPECT_EQ(r.entries, 186460u);
}

TEST_F(Optimal, TurningTheCubeTurnsItsThreeAxes) {
  // Three turns about the corner axis are no turn at all.
  const CubieCube thrice = turned(turned(turned(cubeAfter(moves_of("R U F' L2 D B'")))));
  EXPECT_TRUE(same(thrice, cubeAfter(moves_of("R U F' L2 D B'"))));
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20; ++i) {
    const CubieCube cube = random_cubie(rng);
    std::array<int, 3> axes = axis_phase1_distances(cube);
    std::array<int, 3> seen = axis_phase1_distances(turned(cube));
    std::sort(axes.begin(), axes.end());
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(axes, seen);
    EXPECT_EQ(optimal_lower_bound(cube), optimal_lower_bound(turned(cube)));
  }
  // A quarter turn of R leaves the cube in the R-L axis's group only; a half turn leaves it in
  // all three, where the bound knows nothing.
  EXPECT_EQ(axis_phase1_distances(cubeAfter(moves_of("R"))), (std::array<int, 3>{1, 0, 1}));
  EXPECT_EQ(optimal_lower_bound(cubeAfter(moves_of("R"))), 1);
  EXPECT_EQ(optimal_lower_bound(cubeAfter(moves_of("R2"))), 0);
}

TEST_F(Optimal, TheFirstShortestAnswerInMoveOrderWhateverTheThreads) {
  // U D and D U make the same cube; only U D is in canonical order, and it comes first.
  std::mt19937_64 rng(99);
  std::vector<std::vector<int>> cubes = {moves_of("D U"), moves_of("R L' U2 D'")};
  for (int i = 0; i < 4; ++i) cubes.push_back(randomMoves(rng, 9));
  for (const std::vector<int>& scramble : cubes) {
    const CubieCube cube = cubeAfter(scramble);
    std::vector<std::vector<int>> answers;
    for (int threads : {1, 2, 3}) {
      OptimalRequest request;
      request.threads = threads;
      answers.push_back(solve_optimal(cube, {}, request).moves);
    }
    EXPECT_EQ(answers[0], answers[1]) << moves_to_string(scramble);
    EXPECT_EQ(answers[0], answers[2]) << moves_to_string(scramble);
  }
  OptimalRequest request;
  EXPECT_EQ(moves_to_string(solve_optimal(cubeAfter(moves_of("D U")), {}, request).moves), "U' D'");
}

// Every canonical sequence of `length` moves that solves the cube, in move-number order, by
// plain enumeration.
void enumerate(const CubieCube& cube, int length, int lastFace, std::vector<int>& path,
               std::vector<std::vector<int>>& out) {
  if (length == 0) {
    if (same(cube, solved())) out.push_back(path);
    return;
  }
  for (int m = 0; m < 18; ++m) {
    const int f = m / 3;
    if (f == lastFace || f == lastFace - 3) continue;
    CubieCube next = cube;
    apply_move(next, m);
    path.push_back(m);
    enumerate(next, length - 1, f, path, out);
    path.pop_back();
  }
}

// Also the answer of symmetric cubes (two and six half turns, and more than forty symmetries),
// whose search leaves out first moves that a symmetry makes later: it must still be the first.
TEST_F(Optimal, EveryShortestAnswerInMoveOrder) {
  std::mt19937_64 rng(31);
  for (const std::vector<int>& scramble :
       {moves_of("R2 L2 U2 D2"), moves_of("R2 L2 U2 D2 F2 B2"),
        moves_of("U R2 F B R B2 R U2 L B2 R U' D'"), randomMoves(rng, 5)}) {
    const CubieCube cube = cubeAfter(scramble);
    OptimalRequest request;
    request.all_answers = 1000;
    const OptimalResult r = solve_optimal(cube, undoing(scramble), request);
    ASSERT_EQ(r.end, OptimalEnd::Proven);
    ASSERT_FALSE(r.all.empty());
    std::vector<std::vector<int>> expected;
    std::vector<int> path;
    if (r.all.front().size() <= 6) {
      enumerate(cube, static_cast<int>(r.all.front().size()), -1, path, expected);
      EXPECT_EQ(r.all, expected) << moves_to_string(scramble);
    }
    for (const std::vector<int>& a : r.all) {
      CubieCube after = cube;
      apply_moves(after, a);
      EXPECT_TRUE(same(after, solved())) << moves_to_string(a);
      EXPECT_EQ(a.size(), r.moves.size());
    }
    EXPECT_TRUE(std::is_sorted(r.all.begin(), r.all.end()));
    EXPECT_EQ(r.moves, solve_optimal(cube, {}, OptimalRequest{}).moves);
    request.all_answers = 1;
    EXPECT_EQ(solve_optimal(cube, {}, request).all.size(), 1u);
  }
}

TEST_F(Optimal, ATimeLimitKeepsTheKnownAnswerAndSaysWhatIsProven) {
  std::mt19937_64 rng(5);
  const CubieCube cube = random_cubie(rng);
  const std::vector<int> known = randomMoves(rng, 25);  // stands for an answer found before
  OptimalRequest request;
  request.time_limit = 0;
  const OptimalResult r = solve_optimal(cube, known, request);
  EXPECT_EQ(r.end, OptimalEnd::TimeLimit);
  EXPECT_EQ(r.moves, known);
  EXPECT_EQ(r.proven_below, optimal_lower_bound(cube));

  std::atomic<bool> cancel{true};
  request.time_limit = -1;
  request.cancel = &cancel;
  EXPECT_EQ(solve_optimal(cube, known, request).end, OptimalEnd::Cancelled);
}

TEST_F(Optimal, TheSolvedCubeNeedsNoMove) {
  OptimalRequest request;
  const OptimalResult r = solve_optimal(solved(), moves_of("R R'"), request);
  EXPECT_EQ(r.proven_below, 0);
  EXPECT_EQ(r.end, OptimalEnd::Proven);
  EXPECT_TRUE(r.moves.empty());
}

// The library's shortest goal: the two-phase answer, then the proof; a time limit that stops the
// proof gives the two-phase answer as NotProven with the length proven impossible below it.
TEST_F(Optimal, TheShortestGoalProvesOrSaysWhatIsProven) {
  SolveRequest request;
  request.goal = SolveGoal::Shortest;
  request.table_dir = sharedDir().c_str();
  request.time_limit = -1;
  const std::string scrambled = apply_moves(kSolved, "R U R' U' F2 D");
  request.facelets = scrambled;
  std::vector<int> lengths;
  request.progress = [&](const SolveProgress& p) { lengths.push_back(p.length); };
  const SolveResult proven = solve(request);
  EXPECT_EQ(proven.status, SolveStatus::Solved);
  EXPECT_EQ(proven.answer, "D' F2 U R U' R' ");
  EXPECT_EQ(proven.proven_below, 6);
  // Lengths in the order they are searched, none beyond the answer's.
  EXPECT_TRUE(std::is_sorted(lengths.begin(), lengths.end()));
  for (const int length : lengths) EXPECT_LE(length, 6);

  std::mt19937_64 rng(5);
  const std::string hard = facelets_of(random_cubie(rng));
  request.facelets = hard;
  request.time_limit = 0;
  request.progress = nullptr;
  const SolveResult limited = solve(request);
  EXPECT_EQ(limited.status, SolveStatus::NotProven);
  EXPECT_EQ(limited.stopped, ProofStop::TimeLimit);
  ASSERT_TRUE(limited.answer);
  EXPECT_EQ(apply_moves(hard, *limited.answer), kSolved);
  EXPECT_EQ(limited.proven_below, optimal_lower_bound(cubie_of(hard)));
}

}  // namespace
