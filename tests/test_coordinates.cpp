/*
 * Tests the functions that rank one aspect of a CubieCube as an integer, and those that write such
 * a number back into a cube. A table of ranges, setters and getters drives the general checks of
 * round trip and of which bytes change. Later tests pin exact numbers to exact arrangements, so a
 * changed ranking order shows even when set and get still agree. The last two merge two partial
 * edge coordinates into a third and check the ranges in which that works.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "cube_testing.h"
#include "cubiecube.h"

namespace {

struct Coordinate {
  const char* name;
  int count;
  std::function<void(CubieCube*, int)> set;
  std::function<int(const CubieCube*)> get;
  size_t offset;  // of the one array a set may write
  size_t size;
};

// Values are narrowed to int16_t where the range fits, as with URFtoDLF, which ends at 20159;
// URtoDF, URFtoDLB and URtoBR run past 32767 and are passed as int. URtoDF has its full range
// here, six edges in twelve positions: 12*11*10*9*8*7 = 665280.
const std::vector<Coordinate>& coordinates() {
  static const std::vector<Coordinate> all = {
      {"twist", TWIST_COUNT, [](CubieCube* c, int v) { setTwist(c, int16_t(v)); }, getTwist,
       offsetof(CubieCube, co), sizeof(CubieCube::co)},
      {"flip", FLIP_COUNT, [](CubieCube* c, int v) { setFlip(c, int16_t(v)); }, getFlip,
       offsetof(CubieCube, eo), sizeof(CubieCube::eo)},
      {"FRtoBR", FRtoBR_COUNT, [](CubieCube* c, int v) { setFRtoBR(c, int16_t(v)); }, getFRtoBR,
       offsetof(CubieCube, ep), sizeof(CubieCube::ep)},
      {"URFtoDLF", URFtoDLF_COUNT, [](CubieCube* c, int v) { setURFtoDLF(c, int16_t(v)); },
       getURFtoDLF, offsetof(CubieCube, cp), sizeof(CubieCube::cp)},
      {"URtoDF", 665280, setURtoDF, getURtoDF, offsetof(CubieCube, ep), sizeof(CubieCube::ep)},
      {"URtoUL", URtoUL_COUNT, [](CubieCube* c, int v) { setURtoUL(c, int16_t(v)); }, getURtoUL,
       offsetof(CubieCube, ep), sizeof(CubieCube::ep)},
      {"UBtoDF", UBtoDF_COUNT, [](CubieCube* c, int v) { setUBtoDF(c, int16_t(v)); }, getUBtoDF,
       offsetof(CubieCube, ep), sizeof(CubieCube::ep)},
      {"URFtoDLB", URFtoDLB_COUNT, setURFtoDLB, getURFtoDLB, offsetof(CubieCube, cp),
       sizeof(CubieCube::cp)},
      {"URtoBR", URtoBR_COUNT, setURtoBR, getURtoBR, offsetof(CubieCube, ep),
       sizeof(CubieCube::ep)},
  };
  return all;
}

TEST(Coordinates, SetThenGetGivesTheValueBackOverTheWholeRange) {
  for (const auto& c : coordinates()) {
    // 12! values are too many to walk; a prime stride still visits every digit of the rank.
    const int step = c.count > 1000000 ? 997 : 1;
    // One cube serves the whole range, so a setter that left part of the previous arrangement
    // behind would spoil the next reading.
    CubieCube cube{};
    for (int v = 0; v < c.count; v += step) {
      c.set(&cube, v);
      ASSERT_EQ(v, c.get(&cube)) << c.name;
    }
    // The stride can miss the end: for the 479001600 values of 12! it stops at 479000674, so the
    // highest value is tried by itself.
    c.set(&cube, c.count - 1);
    ASSERT_EQ(c.count - 1, c.get(&cube)) << c.name;
  }
}

TEST(Coordinates, SetWritesOnlyItsOwnArray) {
  std::mt19937_64 rng(3);
  for (const auto& c : coordinates()) {
    // A random start fills the other arrays with mixed values, so a setter that reset one of them
    // to the solved state would be noticed.
    const CubieCube before = cube_testing::random_cubie(rng);
    CubieCube after = before;
    c.set(&after, c.count / 3);
    auto* a = reinterpret_cast<const unsigned char*>(&before);
    auto* b = reinterpret_cast<const unsigned char*>(&after);
    for (size_t i = 0; i < sizeof(CubieCube); ++i) {
      if (i >= c.offset && i < c.offset + c.size) continue;
      ASSERT_EQ(a[i], b[i]) << c.name << " changed byte " << i;
    }
  }
}

TEST(Coordinates, LastOrientationIsDerivedNotRead) {
  CubieCube cube{};
  setTwist(&cube, 1234);
  // 1234 is 1200201 in base 3; these digits add to 6, so the setter's own last orientation is 0
  // and the 2 written here really contradicts it.
  cube.co[DRB] = 2;
  EXPECT_EQ(1234, getTwist(&cube));
  setFlip(&cube, 555);
  // 555 has five bits set, so the derived last flip is 1 and this turns it to 0.
  cube.eo[BR] ^= 1;
  EXPECT_EQ(555, getFlip(&cube));
}

std::string orientations(const int8_t* o, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += char('0' + o[i]);
  return s;
}

// The first piece is the most significant digit, in base 3 for corners and base 2 for edges, and
// the last piece completes the sum to a multiple of the base. For 2186 seven twos add to 14, so
// the last corner gets 1.
TEST(Coordinates, OrientationExamples) {
  CubieCube cube{};
  setTwist(&cube, 1);
  EXPECT_EQ("00000012", orientations(cube.co, 8));
  setTwist(&cube, 2186);
  EXPECT_EQ("22222221", orientations(cube.co, 8));
  setFlip(&cube, 1);
  EXPECT_EQ("000000000011", orientations(cube.eo, 12));
  setFlip(&cube, 1024);
  EXPECT_EQ("100000000001", orientations(cube.eo, 12));
  setFlip(&cube, 2047);
  EXPECT_EQ("111111111111", orientations(cube.eo, 12));
}

// Names stand in the order of the Corner values; cp indexes them unchecked and must hold 0 to 7.
std::string cornerNames(const CubieCube& c) {
  static const char* names[] = {"URF", "UFL", "ULB", "UBR", "DFR", "DLF", "DBL", "DRB"};
  std::string s;
  for (int i = 0; i < 8; ++i) s += std::string(i ? " " : "") + names[c.cp[i]];
  return s;
}

std::string edgeNames(const CubieCube& c) {
  static const char* names[] = {"UR", "UF", "UL", "UB", "DR", "DF",
                                "DL", "DB", "FR", "FL", "BL", "BR"};
  std::string s;
  for (int i = 0; i < 12; ++i) s += std::string(i ? " " : "") + names[c.ep[i]];
  return s;
}

// The cubes start zeroed, not solved, so the names shown come from the setter, including the BR
// that fills places outside a three-edge coordinate. Within a number the order of the pieces
// counts fastest: FRtoBR 23 is the last order of four edges at home (4! = 24), and 24 moves FR to
// another place.
TEST(Coordinates, DecodedArrangements) {
  const struct {
    const char* call;
    std::function<void(CubieCube*)> set;
    bool corners;
    const char* expected;
  } cases[] = {
      {"setFRtoBR 1", [](CubieCube* c) { setFRtoBR(c, 1); }, false,
       "UR UF UL UB DR DF DL DB FL FR BL BR"},
      {"setFRtoBR 23", [](CubieCube* c) { setFRtoBR(c, 23); }, false,
       "UR UF UL UB DR DF DL DB BL FL BR FR"},
      {"setFRtoBR 24", [](CubieCube* c) { setFRtoBR(c, 24); }, false,
       "UR UF UL UB DR DF DL FR DB FL BL BR"},
      {"setFRtoBR 11879", [](CubieCube* c) { setFRtoBR(c, 11879); }, false,
       "BL FL BR FR UR UF UL UB DR DF DL DB"},
      {"setURFtoDLF 1", [](CubieCube* c) { setURFtoDLF(c, 1); }, true,
       "UFL URF ULB UBR DFR DLF DBL DRB"},
      {"setURFtoDLF 720", [](CubieCube* c) { setURFtoDLF(c, 720); }, true,
       "URF UFL ULB UBR DFR DBL DLF DRB"},
      {"setURFtoDLF 20159", [](CubieCube* c) { setURFtoDLF(c, 20159); }, true,
       "DBL DRB UBR URF DFR ULB DLF UFL"},
      {"setURtoDF 665279", [](CubieCube* c) { setURtoDF(c, 665279); }, false,
       "DL DB FR FL BL BR UB UR DR UL DF UF"},
      {"setURtoUL 6", [](CubieCube* c) { setURtoUL(c, 6); }, false,
       "UR UF BR UL BR BR BR BR BR BR BR BR"},
      {"setURtoUL 1319", [](CubieCube* c) { setURtoUL(c, 1319); }, false,
       "BR BR BR BR BR BR BR BR BR UR UL UF"},
      {"setUBtoDF 0", [](CubieCube* c) { setUBtoDF(c, 0); }, false,
       "UB DR DF BR BR BR BR BR BR BR BR BR"},
      {"setUBtoDF 114", [](CubieCube* c) { setUBtoDF(c, 114); }, false,
       "BR BR BR UB DR DF BR BR BR BR BR BR"},
      {"setURFtoDLB 2", [](CubieCube* c) { setURFtoDLB(c, 2); }, true,
       "ULB URF UFL UBR DFR DLF DBL DRB"},
      {"setURFtoDLB 40319", [](CubieCube* c) { setURFtoDLB(c, 40319); }, true,
       "DFR ULB DLF UFL DBL UBR DRB URF"},
      {"setURtoBR 479001599", [](CubieCube* c) { setURtoBR(c, 479001599); }, false,
       "DL UB DB UR FR DR FL UL BL DF BR UF"},
  };
  for (const auto& c : cases) {
    CubieCube cube{};
    c.set(&cube);
    EXPECT_EQ(c.expected, c.corners ? cornerNames(cube) : edgeNames(cube)) << c.call;
  }
}

// The numbers can be checked by hand: flip 550 after F is 512 + 32 + 4 + 2, the bits of UF, DF, FR
// and FL, the four edges that F moves.
TEST(Coordinates, AfterOneTurnOfTheSolvedCube) {
  const struct {
    int face;
    int values[9];  // twist, flip, FRtoBR, URFtoDLF, URtoDF, URtoUL, UBtoDF, URFtoDLB, URtoBR
  } cases[] = {
      {U, {0, 0, 0, 6, 6, 18, 96, 6, 6}},
      {R, {1494, 0, 8824, 6412, 379224, 1006, 419, 26692, 221467704}},
      {F, {1236, 550, 5521, 354, 103057, 347, 558, 354, 897457}},
  };
  const CubieCube* turns = get_moveCube();
  for (const auto& c : cases) {
    CubieCube* cube = get_cubiecube();
    multiply(cube, &turns[c.face]);
    const int got[9] = {getTwist(cube),    getFlip(cube),     getFRtoBR(cube),
                        getURFtoDLF(cube), getURtoDF(cube),   getURtoUL(cube),
                        getUBtoDF(cube),   getURFtoDLB(cube), getURtoBR(cube)};
    for (int k = 0; k < 9; ++k)
      EXPECT_EQ(c.values[k], got[k]) << "face " << c.face << " coordinate " << k;
    // Dividing by 24 drops the order of the four edges and keeps the positions they occupy; R
    // gives 8824 / 24 = 367.
    EXPECT_EQ(c.values[2] / 24, got[2] / 24);
    free(cube);
  }
}

TEST(Coordinates, SolvedCubeIsZeroExceptUBtoDF) {
  CubieCube* cube = get_cubiecube();
  EXPECT_EQ(0, getTwist(cube) + getFlip(cube) + getFRtoBR(cube) + getURFtoDLF(cube) +
                   getURtoDF(cube) + getURtoUL(cube) + getURFtoDLB(cube) + getURtoBR(cube));
  // UB, DR and DF are at home in positions 3, 4 and 5, not in the first three: C(3,1) + C(4,2) +
  // C(5,3) = 19 choices of positions rank lower, with 3! = 6 orders each, 19 * 6 = 114.
  EXPECT_EQ(114, getUBtoDF(cube));
  free(cube);
}

TEST(Coordinates, BinomialCoefficient) {
  for (int n = 0; n <= 12; ++n) {
    int row = 1;  // C(n, k) built multiplicatively
    for (int k = 0; k <= n; ++k) {
      EXPECT_EQ(row, Cnk(n, k)) << n << " over " << k;
      // Multiplying first keeps the division exact: for n = 4, 4 * 3 / 2 = 6.
      row = row * (n - k) / (k + 1);
    }
  }
  EXPECT_EQ(0, Cnk(3, 4));
  EXPECT_EQ(495, Cnk(12, 4));
}

TEST(Coordinates, MergeOfTheThreeEdgeCoordinates) {
  EXPECT_EQ(0, getURtoDF_standalone(0, 114));
  // Both trios claim the first three positions here, which no cube can have, and the merge answers
  // -1.
  EXPECT_EQ(-1, getURtoDF_standalone(0, 0));
  int collisions = 0;
  std::vector<int> seen(URtoDF_COUNT, 0);
  for (int a = 0; a < MERGE_COUNT; ++a) {
    for (int b = 0; b < MERGE_COUNT; ++b) {
      const int v = getURtoDF_standalone(int16_t(a), int16_t(b));
      if (v < 0) {
        ++collisions;
      } else {
        ASSERT_LT(v, URtoDF_COUNT);
        ++seen[v];
      }
    }
  }
  // Three edges fit into eight positions in 8*7*6 = 336 ways, giving 336 * 336 = 112896 pairs. Six
  // different edges fit in 8*7*6*5*4*3 = 20160 ways, and the other 92736 pairs overlap. The loop
  // below then shows that no merged value is skipped or reached twice.
  EXPECT_EQ(92736, collisions);
  for (int v = 0; v < URtoDF_COUNT; ++v) ASSERT_EQ(1, seen[v]) << v;
}

// These ten turns keep the four slice edges within their slice, so FRtoBR stays below 4! and the
// other edges stay in the first eight positions. The walk goes on from the same cube, and the
// merge must agree with the direct ranking after each turn.
TEST(Coordinates, PhaseTwoTurnsKeepTheSubRanges) {
  const char* moves[] = {"U", "U2", "U'", "D", "D2", "D'", "R2", "L2", "F2", "B2"};
  std::mt19937_64 rng(5);
  CubieCube* cube = get_cubiecube();
  for (int step = 0; step < 3000; ++step) {
    cube_testing::apply_moves(*cube, moves[rng() % 10]);
    ASSERT_LT(getFRtoBR(cube), 24);
    ASSERT_LT(getURtoUL(cube), 336);
    ASSERT_LT(getUBtoDF(cube), 336);
    ASSERT_LT(getURtoDF(cube), URtoDF_COUNT);
    ASSERT_EQ(getURtoDF(cube), getURtoDF_standalone(getURtoUL(cube), getUBtoDF(cube)));
  }
  free(cube);
}

}  // namespace
