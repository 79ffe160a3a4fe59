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

TEST(Scramble, ReadsMoveText) {
  const struct {
    std::string_view text;
    std::vector<int> moves;
  } cases[] = {
      {"", {}},
      {" \t\r\n", {}},
      {"R", {3}},
      {"R U' F2", {3, 2, 7}},
      {"RU'F2", {3, 2, 7}},
      {"  R   U'\tF2\n", {3, 2, 7}},
      {"U R U' R' . ", {0, 3, 2, 5}},
      {"R L U2 R L' . B2 U2 ", {3, 12, 1, 3, 14, 16, 1}},
      {"U.R", {0, 3}},
      {". .", {}},
      {"U U2 U' R R2 R' F F2 F' D D2 D' L L2 L' B B2 B'",
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
      // Pasted text: the typographic apostrophes U+2019 and U+2018 and the prime U+2032.
      {"R\u2019 U\u2018 F\u2032", {5, 2, 8}},
      {"R\u2019U2F\u2032", {5, 1, 8}},
  };
  for (const auto& c : cases) {
    std::vector<int> moves{99};
    std::size_t error_pos = 1234;
    EXPECT_TRUE(parse_moves(c.text, moves, &error_pos)) << '"' << c.text << '"';
    EXPECT_EQ(c.moves, moves) << '"' << c.text << '"';
    EXPECT_EQ(1234u, error_pos) << '"' << c.text << '"';
  }
}

TEST(Scramble, RefusesMoveTextAtTheFirstBadCharacter) {
  using namespace std::string_view_literals;
  const struct {
    std::string_view text;
    std::size_t error_pos;
  } cases[] = {
      {"x", 0},
      {"r", 0},
      {"R u", 2},
      {"R2'", 2},
      {"R''", 2},
      {"R'2", 2},
      {"2R", 0},
      {"'", 0},
      {"R 2", 2},
      {"R3", 1},
      {"R U X F", 4},
      {"M", 0},
      {"(R U)", 0},
      {"R2,U", 2},
      {"R\u2019\u2019", 4},  // a typographic apostrophe is a power like "'"
      {"R\u2019'", 4},
      {"R\xE2\x80", 1},  // a cut UTF-8 sequence
      {"R\u201D", 1},    // a closing double quote
      {"\u2019", 0},
      {"R\0U"sv, 1},
      {"U R U' R' . Rw", 13},
  };
  for (const auto& c : cases) {
    std::vector<int> moves;
    std::size_t error_pos = 1234;
    EXPECT_FALSE(parse_moves(c.text, moves, &error_pos)) << '"' << c.text << '"';
    EXPECT_EQ(c.error_pos, error_pos) << '"' << c.text << '"';
  }
  std::vector<int> moves;
  EXPECT_FALSE(parse_moves("R x", moves));  // the position is optional
}

TEST(Scramble, WritesMovesAsTextThatReadsBack) {
  EXPECT_EQ("", moves_to_string({}));
  EXPECT_EQ("R U' F2", moves_to_string(std::vector<int>{3, 2, 7}));
  std::vector<int> all;
  for (int m = 0; m < 18; ++m) all.push_back(m);
  const std::string text = moves_to_string(all);
  EXPECT_EQ("U U2 U' R R2 R' F F2 F' D D2 D' L L2 L' B B2 B'", text);
  std::vector<int> back;
  ASSERT_TRUE(parse_moves(text, back));
  EXPECT_EQ(all, back);
}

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
