#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "cube_testing.h"
#include "cubiecube.h"
#include "scramble.h"
#include "vectors.h"

using cube_testing::kSolved;

namespace {

using cube_testing::same;

// The reference rows name the moves that made their cube ("scramble: L' D", "example: after
// R U R' U'"); those moves applied to the solved cube must give the row's facelets.
TEST(Scramble, MovesFromSolvedGiveTheReferenceCubes) {
  constexpr std::string_view kMarks[] = {"example: after ", "subgroup scramble: ",
                                         "scramble with max_length = its length: ", "scramble: "};
  int checked = 0;
  for (const auto& row : vectors::read_tsv("solve.tsv")) {
    ASSERT_GE(row.size(), 5u);
    for (const std::string_view mark : kMarks) {
      if (!row[4].starts_with(mark)) continue;
      std::vector<int> moves;
      ASSERT_TRUE(parse_moves(std::string_view(row[4]).substr(mark.size()), moves)) << row[4];
      EXPECT_EQ(row[0], facelets_after_moves(moves)) << row[4];
      ++checked;
      break;
    }
  }
  EXPECT_GE(checked, 20);
}

TEST(Scramble, KnownCubesFromMoves) {
  const struct {
    const char* moves;
    const char* facelets;
  } cases[] = {
      {"", kSolved},
      {"U'", "UUUUUUUUUFFFRRRRRRLLLFFFFFFDDDDDDDDDBBBLLLLLLRRRBBBBBB"},
      {"R2", "UUDUUDUUDRRRRRRRRRFFBFFBFFBDDUDDUDDULLLLLLLLLFBBFBBFBB"},
      {"B D F' L' L2 B R' R R' L D' F' F2 F' L' B D' L L' R2 U2 F' L L2 D2",
       "URDDUBBURFUFBRRBDRLLULFLFURRFDRDBLFBFFDBLDUDDLFLUBRULB"},
  };
  for (const auto& c : cases) {
    std::vector<int> moves;
    ASSERT_TRUE(parse_moves(c.moves, moves)) << c.moves;
    EXPECT_EQ(c.facelets, facelets_after_moves(moves)) << c.moves;
  }
}

TEST(Scramble, EachMoveUndoneByItsInverse) {
  for (int m = 0; m < 18; ++m) {
    const int inverse = 3 * (m / 3) + (2 - m % 3);
    CubieCube cube = solved_cubiecube();
    apply_move(cube, m);
    EXPECT_FALSE(same(solved_cubiecube(), cube)) << m;
    apply_move(cube, inverse);
    EXPECT_TRUE(same(solved_cubiecube(), cube)) << m;
  }
}

// Chi-square statistic of counts against equal expected counts.
double chi_square(const std::vector<int>& counts, int total) {
  const double expected = double(total) / double(counts.size());
  double sum = 0;
  for (const int c : counts) sum += (c - expected) * (c - expected) / expected;
  return sum;
}

// Critical values of chi-square at p = 0.001 by degrees of freedom.
double critical_0_001(std::size_t bins) {
  switch (bins - 1) {
    case 1: return 10.83;
    case 2: return 13.82;
    case 7: return 24.32;
    case 11: return 31.26;
  }
  ADD_FAILURE() << "no critical value for " << bins << " bins";
  return 0;
}

// Every random cube is solvable, and each aspect that a faulty generator would skew (one
// corner's twist, the twist of the last corner that the others decide, one edge's flip and the
// last edge's, the permutations' parity, where one corner and one edge end up) is spread
// evenly. The seed is fixed, so the verdict is the same on every run.
TEST(Scramble, RandomCubesAreSolvableAndEvenlySpread) {
  struct Aspect {
    const char* name;
    std::size_t bins;
    int (*of)(const CubieCube&);
  };
  const Aspect aspects[] = {
      {"twist of URF", 3, [](const CubieCube& c) { return int(c.co[URF]); }},
      {"twist of DRB", 3, [](const CubieCube& c) { return int(c.co[DRB]); }},
      {"flip of UR", 2, [](const CubieCube& c) { return int(c.eo[UR]); }},
      {"flip of BR", 2, [](const CubieCube& c) { return int(c.eo[BR]); }},
      {"corner parity", 2, [](const CubieCube& c) { return cornerParity(&c); }},
      {"place of corner URF", 8,
       [](const CubieCube& c) {
         int i = 0;
         while (c.cp[i] != URF) ++i;
         return i;
       }},
      {"place of edge BR", 12,
       [](const CubieCube& c) {
         int i = 0;
         while (c.ep[i] != BR) ++i;
         return i;
       }},
  };
  constexpr int kCubes = 24000;
  std::vector<std::vector<int>> counts;
  for (const auto& a : aspects) counts.emplace_back(a.bins, 0);
  std::mt19937_64 rng(20261216);
  int unsolvable = 0;
  for (int n = 0; n < kCubes; ++n) {
    const CubieCube cube = random_cubiecube(rng);
    if (verify(&cube) != 0) ++unsolvable;
    for (std::size_t k = 0; k < std::size(aspects); ++k) ++counts[k][aspects[k].of(cube)];
  }
  EXPECT_EQ(0, unsolvable);
  for (std::size_t k = 0; k < std::size(aspects); ++k)
    EXPECT_LT(chi_square(counts[k], kCubes), critical_0_001(aspects[k].bins)) << aspects[k].name;
}

TEST(Scramble, RandomCubesRepeatForASeedAndReadBackFromTheirFacelets) {
  std::mt19937_64 a(7), b(7), c(8);
  for (int n = 0; n < 50; ++n) {
    const CubieCube x = random_cubiecube(a);
    EXPECT_TRUE(same(x, random_cubiecube(b)));
    EXPECT_TRUE(same(x, cubiecube_of(facelets_of(x))));
  }
  EXPECT_EQ(random_facelets(a), random_facelets(b));
  EXPECT_NE(random_facelets(a), random_facelets(c));
}

}  // namespace
