/*
 * Tests the way between the 54-letter string, the FaceCube and the CubieCube. Strings are altered
 * at chosen facelets to see which cubie the conversion settles on, and random cubies go to
 * facelets and back. Much of this pins what happens with impossible colourings: the conversion
 * still returns a cube, with fixed fallback values.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>

#include "cube_testing.h"
#include "cubiecube.h"
#include "facecube.h"

using cube_testing::kSolved;

namespace {

using cube_testing::same;

TEST(FaceCube, SolvedStringRoundTripsWithTerminator) {
  FaceCube* fc = get_facecube_fromstring(kSolved);
  FaceCube* solved = get_facecube();
  EXPECT_EQ(0, memcmp(fc, solved, sizeof(FaceCube)));
  char buf[56];
  memset(buf, 'x', sizeof buf);
  to_String(fc, buf);
  EXPECT_STREQ(kSolved, buf);
  // The 54 letters and the terminator take bytes 0 to 54, so byte 55 must keep its filler.
  EXPECT_EQ('x', buf[55]);
  free(fc);
  free(solved);
}

TEST(FaceCube, AnyOtherByteReadsAsU) {
  for (char c : {'r', 'u', '7', '?', ' ', '\0', 'X'}) {
    std::string s = kSolved;
    // This facelet is R when solved, so reading U can only come from the replaced byte. The set
    // includes a zero byte, which must not end the reading early.
    s[13] = c;  // R5
    FaceCube* fc = get_facecube_fromstring(s.data());
    EXPECT_EQ(U, fc->f[13]) << "character code " << int(c);
    free(fc);
  }
}

TEST(FaceCube, SolvedFaceletsGiveTheIdentityCubie) {
  const CubieCube cc = cube_testing::cubie_of(kSolved);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(i, int(cc.cp[i]));
    EXPECT_EQ(0, cc.co[i]);
  }
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(i, int(cc.ep[i]));
    EXPECT_EQ(0, cc.eo[i]);
  }
}

// Every cube whose permutations are permutations and whose orientations are in range comes back
// unchanged through the facelets, solvable or not.
TEST(FaceCube, CubieToFaceletsToCubieIsTheIdentity) {
  std::mt19937_64 rng(7);
  for (int round = 0; round < 2000; ++round) {
    CubieCube x{};
    setURFtoDLB(&x, std::uniform_int_distribution<int>(0, URFtoDLB_COUNT - 1)(rng));
    setURtoBR(&x, std::uniform_int_distribution<int>(0, URtoBR_COUNT - 1)(rng));
    // Orientations are drawn without regard to their sums, and the permutations without regard to
    // parity, so many of these cubes are unsolvable and must still survive the round trip.
    for (auto& o : x.co) o = static_cast<int8_t>(rng() % 3);
    for (auto& o : x.eo) o = static_cast<int8_t>(rng() % 2);
    FaceCube* fc = toFaceCube(&x);
    CubieCube* back = toCubieCube(fc);
    ASSERT_TRUE(same(x, *back)) << "round " << round;
    free(fc);
    free(back);
  }
}

TEST(FaceCube, CentresAreNeverReadAndAlwaysWrittenSolved) {
  std::string s = kSolved;
  // Index 4 is the centre of U and 22, from 18 + 4, that of F.
  s[4] = 'B';
  s[22] = 'D';
  const CubieCube cc = cube_testing::cubie_of(s);
  EXPECT_TRUE(same(cc, cube_testing::cubie_of(kSolved)));
  EXPECT_EQ(kSolved, cube_testing::facelets_of(cc));
}

struct CornerCase {
  const char* what;
  Color onU9, onR1, onF3;
  Corner cubie;
  int orientation;
};

// The facelet with a U or D colour gives the orientation, and the two colours after it, going
// round, name the corner. For F, U, R the U is at index 1, followed by R and F: URF twisted once.
// U, F, R leaves F and R, the colours of DFR, although U is not D. Without a match the result is
// URF with orientation 0.
TEST(FaceCube, CornerIdentificationComparesOnlyTheTwoColoursAfterUD) {
  const CornerCase cases[] = {
      {"home", U, R, F, URF, 0},
      {"mirror image of URF reads as DFR", U, F, R, DFR, 0},
      {"twisted once", F, U, R, URF, 1},
      {"two U/D colours match nothing", U, D, F, URF, 0},
  };
  for (const auto& c : cases) {
    std::string s = kSolved;
    const char* letters = "URFDLB";
    s[U9] = letters[c.onU9];
    s[R1] = letters[c.onR1];
    s[F3] = letters[c.onF3];
    const CubieCube cc = cube_testing::cubie_of(s);
    EXPECT_EQ(c.cubie, cc.cp[URF]) << c.what;
    EXPECT_EQ(c.orientation, cc.co[URF]) << c.what;
  }
  // R, F, L on UFL's facelets U7, F1, L3: no U/D colour, identified as UFL with orientation 0.
  std::string s = kSolved;
  // The two colours after U7 are F and L, which belong to UFL, so the R in front of them goes
  // unnoticed.
  s[U7] = 'R';
  s[F1] = 'F';
  s[L3] = 'L';
  const CubieCube cc = cube_testing::cubie_of(s);
  EXPECT_EQ(UFL, cc.cp[UFL]);
  EXPECT_EQ(0, cc.co[UFL]);
}

// No edge has these colour pairs. The fallback puts UR here while the real UR is still at home, so
// the resulting cube holds one edge twice and lacks FR.
TEST(FaceCube, UnidentifiableEdgesBecomeUR) {
  for (const char* pair : {"UU", "UD", "FF"}) {
    std::string s = kSolved;
    s[F6] = pair[0];  // the FR edge
    s[R4] = pair[1];
    const CubieCube cc = cube_testing::cubie_of(s);
    EXPECT_EQ(UR, cc.ep[FR]) << pair;
    EXPECT_EQ(0, cc.eo[FR]) << pair;
  }
}

}  // namespace
