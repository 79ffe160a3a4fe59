/*
 * Checks the cube solver's move, merge and pruning tables along several independent lines: digests
 * of the saved files, group properties such as a turn undone by its inverse, fixed value counts,
 * and agreement with turning a cube piece by piece. Moves are numbered 3 * face + k, where k is 0
 * for a quarter turn, 1 for a half turn and 2 for the inverse quarter turn. Tests that need the
 * tables run in a fixture that calls tables_dir() first, while the parity, nibble and solved-cube
 * tests stand alone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "coordcube.h"
#include "cube_testing.h"
#include "table_cache.h"
#include "table_fixture.h"
#include "table_registry.h"
#include "vectors.h"

namespace {

class Tables : public ::testing::Test {
 protected:
  void SetUp() override { table_fixture::tables_dir(); }
};

TEST_F(Tables, BuiltFilesMatchTheReferenceDigests) {
#ifdef _WIN32
  GTEST_SKIP() << "sha256sum is a Linux program: tests/windows/run-under-wine.sh checks the "
                  "digests of the files quorvel-solve.exe writes";
#else
  const process::Result digests = vectors::check_cache_digests(table_fixture::tables_dir());
  EXPECT_EQ(0, digests.status) << digests.out << digests.err;
  // Output must be empty as well as the status zero, since sha256sum can warn about a malformed
  // line in its list and still exit with 0.
  EXPECT_EQ("", digests.out + digests.err);
#endif
}

// Each of the twelve files (checked above against the reference SHA-256) has the digest its row
// in the table registry gives: with a wrong one, every run would build that table again.
TEST_F(Tables, EveryFileHasItsRegistryDigest) {
  for (const TableInfo& t : tables_of_kind<TableKind::Search>()) {
    const std::string bytes = table_fixture::read_file(table_fixture::tables_dir() + "/" + t.name);
    EXPECT_EQ(t.digest, table_digest(bytes.data(), bytes.size())) << t.name;
  }
}

struct MoveTable {
  const char* name;
  // Indexed as rows[coordinate][move], giving the coordinate after that move.
  const int16_t (*rows)[MOVE_COUNT];
  int count;
  // Set where quarter turns are meaningful for faces 0 and 3 only; the half turns are checked for
  // all six faces regardless.
  bool phase2Only;
};

TEST_F(Tables, EveryMoveIsUndoneByItsInverse) {
  const MoveTable tables[] = {
      {"twistMove", twistMove, TWIST_COUNT, false},
      {"flipMove", flipMove, FLIP_COUNT, false},
      {"FRtoBR_Move", FRtoBR_Move, FRtoBR_COUNT, false},
      {"URFtoDLF_Move", URFtoDLF_Move, URFtoDLF_COUNT, false},
      {"URtoDF_Move", URtoDF_Move, URtoDF_COUNT, true},
      {"URtoUL_Move", URtoUL_Move, URtoUL_COUNT, false},
      {"UBtoDF_Move", UBtoDF_Move, UBtoDF_COUNT, false},
  };
  for (const auto& t : tables) {
    for (int x = 0; x < t.count; ++x) {
      for (int face = 0; face < 6; ++face) {
        // For face 1 these are moves 3, 4 and 5. Following 3 and then 5 must lead back to x, as
        // must 4 taken twice.
        const int quarter = 3 * face, half = 3 * face + 1, inverse = 3 * face + 2;
        const bool quarterInPhase2 = face == 0 || face == 3;
        if (!t.phase2Only || quarterInPhase2) {
          ASSERT_EQ(x, t.rows[t.rows[x][quarter]][inverse]) << t.name << " row " << x;
        }
        ASSERT_EQ(x, t.rows[t.rows[x][half]][half]) << t.name << " row " << x;
      }
    }
  }
}

TEST_F(Tables, SolvedOrientationRows) {
  for (int m : {0, 1, 2, 9, 10, 11}) EXPECT_EQ(0, twistMove[0][m]) << m;
  for (int m = 0; m < MOVE_COUNT; ++m) {
    // Only quarter turns of faces 2 and 5 flip edges: 6 / 3 = 2 and 15 / 3 = 5. The half turns 7
    // and 16 flip them twice and so leave 0.
    const bool flips = m == 6 || m == 8 || m == 15 || m == 17;
    EXPECT_EQ(flips, flipMove[0][m] != 0) << m;
  }
}

TEST(ParityTable, QuarterTurnsChangeParityHalfTurnsKeepIt) {
  for (int p = 0; p < 2; ++p)
    for (int m = 0; m < MOVE_COUNT; ++m) EXPECT_EQ(m % 3 == 1 ? p : 1 - p, parityMove[p][m]);
}

TEST_F(Tables, MergeTableHoldsEveryPhaseTwoValueOnce) {
  // Column 114 is the solved cube's UBtoDF, so the solved pair (0, 114) has to merge to URtoDF 0.
  // A pair without a merged value holds -1.
  EXPECT_EQ(0, MergeURtoULandUBtoDF[0][114]);
  EXPECT_EQ(-1, MergeURtoULandUBtoDF[0][0]);
  std::vector<int> seen(URtoDF_COUNT, 0);
  int others = 0;
  for (int a = 0; a < MERGE_COUNT; ++a)
    for (int16_t v : MergeURtoULandUBtoDF[a]) {
      if (v == -1) continue;
      // The range is asserted before v is used as an index into seen.
      ASSERT_GE(v, 0);
      ASSERT_LT(v, URtoDF_COUNT);
      ++seen[v];
      ++others;
    }
  EXPECT_EQ(URtoDF_COUNT, others);
  for (int v : seen) ASSERT_EQ(1, v);
}

struct PruningTable {
  const char* name;
  const uint8_t* data;
  int count;
  // Element d is how many entries hold the value d, so the length is the largest value plus one.
  std::vector<int> histogram;
};

const std::vector<PruningTable>& pruningTables() {
  static const std::vector<PruningTable> all = {
      {"Slice_URFtoDLF_Parity_Prun",
       Slice_URFtoDLF_Parity_Prun,
       SLICE_URFtoDLF_PARITY_PRUN_COUNT,
       {1, 10, 67, 404, 2023, 8504, 28545, 69734, 127540, 179700, 189120, 199200, 116112, 44416,
        2304}},
      {"Slice_URtoDF_Parity_Prun",
       Slice_URtoDF_Parity_Prun,
       SLICE_URtoDF_PARITY_PRUN_COUNT,
       {1, 10, 67, 456, 3063, 18202, 86691, 290812, 434814, 120488, 11818, 1114, 144}},
      {"Slice_Twist_Prun",
       Slice_Twist_Prun,
       SLICE_TWIST_PRUN_COUNT,
       {1, 4, 50, 586, 6184, 54066, 296322, 582492, 142520, 340}},
      {"Slice_Flip_Prun",
       Slice_Flip_Prun,
       SLICE_FLIP_PRUN_COUNT,
       {1, 4, 50, 532, 4804, 41832, 238263, 555636, 172314, 324}},
  };
  return all;
}

TEST_F(Tables, PruningValueCounts) {
  for (const auto& t : pruningTables()) {
    std::vector<int> histogram(16, 0);
    for (int i = 0; i < t.count; ++i) ++histogram[getPruning(t.data, i)];
    // Dropping the higher buckets hides nothing: an entry with too large a value leaves one of the
    // compared buckets short.
    histogram.resize(t.histogram.size());
    EXPECT_EQ(t.histogram, histogram) << t.name;  // also: no 15 left, only entry 0 holds 0
    EXPECT_EQ(0, getPruning(t.data, 0)) << t.name;
  }
  // This table has 1082565 entries, an odd number, so its last byte holds one entry in the low
  // half and the unused high half must still be 0xF.
  EXPECT_EQ(0xF0, Slice_Twist_Prun[SLICE_TWIST_PRUN_COUNT / 2] & 0xF0);
}

TEST_F(Tables, NeighbouringPruningEntriesDifferByAtMostOne) {
  for (int i = 0; i < SLICE_URFtoDLF_PARITY_PRUN_COUNT; ++i) {
    // Undoes i = 2 * (24 * x + frToBr) + parity: i = 101 gives parity 1, frToBr 2 and x 2. Both
    // phase-2 tables share this layout and size, so x serves as the row of either.
    const int parity = i % 2, frToBr = (i / 2) % 24, x = i / 48;
    // Restricted to phase-2 moves because they keep FRtoBR below 24, and URtoDF_Move has no usable
    // quarter turns for the other faces.
    for (int m : PHASE2_MOVES) {
      const int frNext = FRtoBR_Move[frToBr][m], pNext = parityMove[parity][m];
      const int corner = 2 * (24 * URFtoDLF_Move[x][m] + frNext) + pNext;
      const int edge = 2 * (24 * URtoDF_Move[x][m] + frNext) + pNext;
      // Entries are distances in moves and every move can be undone, so one move changes the
      // distance by at most one in either direction.
      ASSERT_LE(std::abs(getPruning(Slice_URFtoDLF_Parity_Prun, i) -
                         getPruning(Slice_URFtoDLF_Parity_Prun, corner)),
                1);
      ASSERT_LE(std::abs(getPruning(Slice_URtoDF_Parity_Prun, i) -
                         getPruning(Slice_URtoDF_Parity_Prun, edge)),
                1);
    }
  }
  for (int i = 0; i < SLICE_TWIST_PRUN_COUNT; ++i) {
    // Here the slice is the low digit: i = SLICE_COUNT * t + slice.
    const int slice = i % SLICE_COUNT, t = i / SLICE_COUNT;
    for (int m = 0; m < MOVE_COUNT; ++m) {
      const int sliceNext = sliceMove(slice, m);
      const int twistNext = SLICE_COUNT * twistMove[t][m] + sliceNext;
      ASSERT_LE(std::abs(getPruning(Slice_Twist_Prun, i) - getPruning(Slice_Twist_Prun, twistNext)),
                1);
      // The same t doubles as the flip row, but there are fewer flips than twists, so the last
      // rows exist for the twist table alone.
      if (t < FLIP_COUNT) {
        const int flipNext = SLICE_COUNT * flipMove[t][m] + sliceNext;
        ASSERT_LE(std::abs(getPruning(Slice_Flip_Prun, i) - getPruning(Slice_Flip_Prun, flipNext)),
                  1);
      }
    }
  }
}

// Two entries share a byte, the even index in the low half. Entry 0 turns 0xFF into 0xF7 and entry
// 3 turns the second byte into 0x7F, leaving neighbours 1 and 2 at 15.
TEST(Pruning, PackedAccessors) {
  uint8_t table[2] = {0xFF, 0xFF};
  setPruning(table, 0, 7);
  EXPECT_EQ(0xF7, table[0]);
  setPruning(table, 3, 7);
  EXPECT_EQ(0x7F, table[1]);
  EXPECT_EQ(7, getPruning(table, 0));
  EXPECT_EQ(15, getPruning(table, 1));
  EXPECT_EQ(15, getPruning(table, 2));
  EXPECT_EQ(7, getPruning(table, 3));
}

TEST(CoordCube, SolvedCube) {
  // Both functions return heap memory that the caller releases with free().
  CubieCube* cube = get_cubiecube();
  CoordCube* c = get_coordcube(cube);  // works without the tables
  EXPECT_EQ(0, c->twist);
  EXPECT_EQ(0, c->flip);
  EXPECT_EQ(0, c->parity);
  EXPECT_EQ(0, c->FRtoBR);
  EXPECT_EQ(0, c->URFtoDLF);
  EXPECT_EQ(0, c->URtoUL);
  EXPECT_EQ(114, c->UBtoDF);
  EXPECT_EQ(0, c->URtoDF);
  free(c);
  free(cube);
}

TEST_F(Tables, MoveAgreesWithTurningTheCube) {
  // A fixed seed makes a failing round repeatable.
  std::mt19937_64 rng(17);
  const CubieCube* turns = get_moveCube();
  for (int round = 0; round < 300; ++round) {
    CubieCube cube = cube_testing::random_cubie(rng);
    if (round % 3 == 0) {  // also cubes of the phase-2 group, where URtoDF is merged
      CubieCube* home = get_cubiecube();
      cube = *home;
      free(home);
      cube_testing::apply_moves(cube, "U R2 D' F2 L2 U2 B2 D");
    }
    CoordCube* c = get_coordcube(&cube);
    for (int m = 0; m < MOVE_COUNT; ++m) {
      // Each move works on a copy, so c stays the common starting point for all of them.
      CoordCube moved = *c;
      move(&moved, m, table_fixture::tables_dir().c_str());
      CubieCube turned = cube;
      // Turns the face m / 3 by m % 3 + 1 quarter turns: move 5 applies turns[1] three times.
      for (int k = 0; k <= m % 3; ++k) multiply(&turned, &turns[m / 3]);
      CoordCube* expected = get_coordcube(&turned);
      EXPECT_EQ(expected->twist, moved.twist);
      EXPECT_EQ(expected->flip, moved.flip);
      EXPECT_EQ(expected->parity, moved.parity);
      EXPECT_EQ(expected->FRtoBR, moved.FRtoBR);
      EXPECT_EQ(expected->URFtoDLF, moved.URFtoDLF);
      EXPECT_EQ(expected->URtoUL, moved.URtoUL);
      EXPECT_EQ(expected->UBtoDF, moved.UBtoDF);
      // URtoDF is looked up from the merge table only when both partial coordinates are below 336
      // after the move; otherwise move() leaves the field as it was, hence the comparison with c.
      if (expected->URtoUL < 336 && expected->UBtoDF < 336) {
        EXPECT_EQ(expected->URtoDF, moved.URtoDF);
      } else {
        EXPECT_EQ(c->URtoDF, moved.URtoDF);
      }
      free(expected);
    }
    free(c);
  }
}

}  // namespace
