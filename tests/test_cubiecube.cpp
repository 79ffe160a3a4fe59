/*
 * Tests the arithmetic on cubies: product, inverse, parity and the check for solvability. Face
 * turns from get_moveCube and random cubes are multiplied and inverted, and the results compared
 * with a solved cube, with repeated turns or with written-out facelets. The last two tests set a
 * single orientation on a solved cube, so that the rule for combining orientations is seen apart
 * from the permutations.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>

#include "cube_testing.h"
#include "cubiecube.h"
#include "facecube.h"

namespace {

using cube_testing::same;
using cube_testing::solved;

TEST(CubieCube, SolvedCubeIsSolvableWithEvenParities) {
  const CubieCube c = solved();
  EXPECT_EQ(0, verify(&c));
  EXPECT_EQ(0, cornerParity(&c));
  EXPECT_EQ(0, edgeParity(&c));
}

// A face turn cycles four corners and four edges; a cycle of four is three exchanges, so both
// parities are odd and, being equal, still pass verify. Three turns must equal the inverse, and
// one more after them gives the solved cube.
TEST(CubieCube, EachFaceTurnIsOddSolvableOfOrderFourAndInvertsToThreeTurns) {
  const CubieCube* turns = get_moveCube();
  for (int face = 0; face < 6; ++face) {
    CubieCube c = solved();
    multiply(&c, &turns[face]);
    EXPECT_EQ(1, cornerParity(&c)) << face;
    EXPECT_EQ(1, edgeParity(&c)) << face;
    EXPECT_EQ(0, verify(&c)) << face;
    CubieCube inverse{};
    invCubieCube(&turns[face], &inverse);
    CubieCube thrice = solved();
    for (int k = 0; k < 3; ++k) multiply(&thrice, &turns[face]);
    EXPECT_TRUE(same(inverse, thrice)) << face;
    multiply(&c, &thrice);
    EXPECT_TRUE(same(solved(), c)) << face;
  }
}

// The groups are the faces in the order U, R, F, D, L, B. They fix the direction of a turn, which
// the order-four test cannot: U brings BBB to the top row of R, where the opposite turn would
// bring FFF.
TEST(CubieCube, OneTurnSeenAsFacelets) {
  const struct {
    int face;
    const char* faces;
  } cases[] = {
      {U, "UUUUUUUUU BBBRRRRRR RRRFFFFFF DDDDDDDDD FFFLLLLLL LLLBBBBBB"},
      {R, "UUFUUFUUF RRRRRRRRR FFDFFDFFD DDBDDBDDB LLLLLLLLL UBBUBBUBB"},
      {F, "UUUUUULLL URRURRURR FFFFFFFFF RRRDDDDDD LLDLLDLLD BBBBBBBBB"},
      {D, "UUUUUUUUU RRRRRRFFF FFFFFFLLL DDDDDDDDD LLLLLLBBB BBBBBBRRR"},
      {L, "BUUBUUBUU RRRRRRRRR UFFUFFUFF FDDFDDFDD LLLLLLLLL BBDBBDBBD"},
      {B, "RRRUUUUUU RRDRRDRRD FFFFFFFFF DDDDDDLLL ULLULLULL BBBBBBBBB"},
  };
  const CubieCube* turns = get_moveCube();
  for (const auto& c : cases) {
    CubieCube cube = solved();
    multiply(&cube, &turns[c.face]);
    std::string expected = c.faces;
    std::erase(expected, ' ');
    EXPECT_EQ(expected, cube_testing::facelets_of(cube)) << "face " << c.face;
  }
}

TEST(CubieCube, ProductWithInverseIsSolvedAndSquaringInPlaceWorks) {
  std::mt19937_64 rng(11);
  for (int round = 0; round < 200; ++round) {
    const CubieCube x = cube_testing::random_cubie(rng);
    CubieCube inv{};
    invCubieCube(&x, &inv);
    CubieCube a = x;
    multiply(&a, &inv);
    EXPECT_TRUE(same(solved(), a));
    CubieCube b = inv;
    multiply(&b, &x);
    EXPECT_TRUE(same(solved(), b));
    CubieCube square = x;
    CubieCube copy = x;
    // Both arguments are the same cube, so multiply must not overwrite values it has yet to read.
    // The product with a separate x is the reference.
    multiply(&square, &square);
    multiply(&copy, &x);
    EXPECT_TRUE(same(copy, square));
  }
}

TEST(CubieCube, VerifyReportsTheFirstFailingCheck) {
  const struct {
    const char* what;
    void (*change)(CubieCube&);
    int code;
  } cases[] = {
      {"UR and UF exchanged", [](CubieCube& c) { std::swap(c.ep[UR], c.ep[UF]); }, -6},
      {"URF and UFL exchanged", [](CubieCube& c) { std::swap(c.cp[URF], c.cp[UFL]); }, -6},
      {"both exchanges",
       [](CubieCube& c) {
         // Each exchange alone makes one parity odd and gives -6; together the parities agree
         // again.
         std::swap(c.ep[UR], c.ep[UF]);
         std::swap(c.cp[URF], c.cp[UFL]);
       },
       0},
      {"one edge flipped", [](CubieCube& c) { c.eo[UR] = 1; }, -3},
      {"one corner twisted", [](CubieCube& c) { c.co[URF] = 1; }, -5},
      {"twists adding to 3",
       [](CubieCube& c) {
         c.co[URF] = 1;
         c.co[UFL] = 2;
       },
       0},
      {"corner URF twice", [](CubieCube& c) { c.cp[UFL] = URF; }, -4},
      {"edge UR twice and a twist",
       [](CubieCube& c) {
         // The twist alone would give -5, so the -2 shows that the edges are checked before the
         // corner twists.
         c.ep[UF] = UR;
         c.co[URF] = 1;
       },
       -2},
  };
  for (const auto& c : cases) {
    CubieCube cube = solved();
    c.change(cube);
    EXPECT_EQ(c.code, verify(&cube)) << c.what;
  }
}

// Orientations 0 to 2 are plain twists and 3 to 5 mirrored ones. Two plain ones add modulo 3, and
// a mirrored right factor adds within 3 to 5: 2 * 5 is 7, brought back to 4. A mirrored left
// factor subtracts instead: 4 * 2 gives 5, while two mirrored ones give a plain twist, as in 5 * 4
// = 1.
TEST(CubieCube, CornerOrientationProducts) {
  const int cases[][3] = {{1, 2, 0}, {2, 2, 1}, {0, 3, 3}, {1, 4, 5}, {2, 5, 4},
                          {4, 2, 5}, {5, 1, 4}, {5, 4, 1}, {3, 5, 1}};
  for (const auto& c : cases) {
    CubieCube a = solved();
    CubieCube b = solved();
    a.co[URF] = static_cast<int8_t>(c[0]);
    b.co[URF] = static_cast<int8_t>(c[1]);
    cornerMultiply(&a, &b);
    EXPECT_EQ(c[2], a.co[URF]) << c[0] << " * " << c[1];
  }
}

// A plain twist inverts to its complement to 3, but a mirrored orientation is its own inverse,
// since 4 * 4 gives 0.
TEST(CubieCube, InvertingOrientations) {
  const int cases[][2] = {{0, 0}, {1, 2}, {2, 1}, {4, 4}};
  for (const auto& c : cases) {
    CubieCube s = solved();
    s.co[DFR] = static_cast<int8_t>(c[0]);
    CubieCube d{};
    invCubieCube(&s, &d);
    EXPECT_EQ(c[1], d.co[DFR]) << c[0];
  }
}

}  // namespace
