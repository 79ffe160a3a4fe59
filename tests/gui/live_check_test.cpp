// The live check of a painting: what it says, line for line, and which stickers it marks, for
// one fixture of each kind of fault.
#include "live_check.h"

#include <gtest/gtest.h>
#include <quorvel/cube.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

const std::string kSolved = "UUUUUUUUURRRRRRRRRFFFFFFFFFDDDDDDDDDLLLLLLLLLBBBBBBBBB";

// Facelet numbers by name, for the fixtures.
enum : int { U4 = 3, U5 = 4, U6 = 5, U7 = 6, U8 = 7, U9 = 8, R1 = 9, R2 = 10, F1 = 18 };
enum : int { F2 = 19, F3 = 20, F5 = 22, L3 = 38 };
// The cube after R U.
const std::string kAfterRU = "UUUUUUFFFUBBRRRRRRRRRFFDFFDDDBDDBDDBFFDLLLLLLLLLUBBUBB";

std::string with(std::string facelets, const std::vector<std::pair<int, char>>& changes) {
  for (auto [at, letter] : changes) facelets[at] = letter;
  return facelets;
}

struct CheckCase {
  const char* name;
  std::string facelets;
  SolveStatus status;
  std::vector<int> marked;         // exactly these stickers
  std::vector<std::string> lines;  // exactly what is said, line by line
  bool solved_cube = false;        // called the solved cube
};

void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.name;
}

class LiveCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(LiveCheck, SaysWhatIsWrongAndMarksTheStickersToBlame) {
  const CheckCase& c = GetParam();
  const Diagnosis d = diagnose(stickers_of_facelets(c.facelets));
  EXPECT_TRUE(d.complete);
  EXPECT_EQ(d.status, c.status);
  std::vector<int> marked;
  for (int i = 0; i < 54; ++i) {
    if (d.marked[i]) marked.push_back(i);
  }
  EXPECT_EQ(marked, c.marked);
  EXPECT_EQ(d.lines, c.lines);
  EXPECT_EQ(d.solved_cube, c.solved_cube);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LiveCheck,
    ::testing::Values(
        CheckCase{"Solved", kSolved, SolveStatus::Solved, {}, {}, true},
        // Solvable, and so nothing to say, but not solved.
        CheckCase{"Scrambled", kAfterRU, SolveStatus::Solved, {}, {}},
        // Up and Front centres swapped: also what a person holding green on top paints.
        CheckCase{"CentresOff",
                  with(kSolved, {{U5, 'F'}, {F5, 'U'}}),
                  SolveStatus::Solved,
                  {U5, F5},
                  {"The Up centre is green (should be white) and the Front centre is white "
                   "(should be green).",
                   "Hold the cube with white on top and green in front, and paint each face into "
                   "the grid of its name."}},
        // Two stickers of the up-right-front corner exchanged: colours in mirrored order.
        CheckCase{"UnknownPiece",
                  with(kSolved, {{R1, 'F'}, {F3, 'R'}}),
                  SolveStatus::CornerMissing,
                  {U9, R1, F3},
                  {"The marked corner shows colours that no real piece has: one of its stickers "
                   "is wrong."}},
        // The up-front-left corner painted as a second up-right-front corner.
        CheckCase{"DuplicatedPiece",
                  with(kSolved, {{U7, 'U'}, {F1, 'R'}, {L3, 'F'}}),
                  SolveStatus::WrongCounts,
                  {U7, U9, R1, F1, F3, L3},
                  {"Each colour needs nine stickers; painted: 10 red and 8 orange.",
                   "The white-red-green corner occurs twice (marked); missing: the "
                   "white-green-orange corner."}},
        // R2 painted green: the up-right edge shows white and green, so the white-green edge
        // sits in two places, both ringed (not its home place alone).
        CheckCase{"DuplicatedEdge",
                  with(kSolved, {{R2, 'F'}}),
                  SolveStatus::WrongCounts,
                  {U6, U8, R2, F2},
                  {"Each colour needs nine stickers; painted: 8 red and 10 green.",
                   "The white-green edge occurs twice (marked); missing: the white-red edge."}},
        // The same with the up-right-front corner's R1 and F3 exchanged: that corner can be
        // read as no piece, so no corner is known to be missing (the white-red-green one is
        // there, misread); every edge can be read, so the missing edge is still named.
        CheckCase{"DuplicatedEdgeBesideAnUnknownCorner",
                  with(kSolved, {{R1, 'F'}, {F3, 'R'}, {R2, 'F'}}),
                  SolveStatus::WrongCounts,
                  {U6, U8, U9, R1, R2, F2, F3},
                  {"Each colour needs nine stickers; painted: 8 red and 10 green.",
                   "The marked corner shows colours that no real piece has: one of its stickers "
                   "is wrong.",
                   "The white-green edge occurs twice (marked); missing: the white-red edge."}},
        CheckCase{"TwistedCorner",
                  with(kSolved, {{U9, 'F'}, {R1, 'U'}, {F3, 'R'}}),
                  SolveStatus::CornerTwisted,
                  {},
                  {"One corner is twisted: every piece is real, but a corner's colours are "
                   "turned in its place. Check the corners' stickers."}},
        CheckCase{"FlippedEdge",
                  with(kSolved, {{U6, 'R'}, {R2, 'U'}}),
                  SolveStatus::EdgeFlipped,
                  {},
                  {"One edge is flipped: every piece is real, but an edge shows its two colours "
                   "the wrong way round. Check the edges' stickers."}},
        // The up-right and up-front edges exchanged.
        CheckCase{"ExchangedPieces",
                  with(kSolved, {{R2, 'F'}, {F2, 'R'}}),
                  SolveStatus::PiecesExchanged,
                  {},
                  {"Two pieces are exchanged: every piece is real, but two corners or two edges "
                   "have swapped places, which no real cube can show."}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(LiveCheck, ASolvedPaintingIsSaidToBeSolved) {
  EXPECT_TRUE(diagnose(stickers_of_facelets(kSolved)).solved_cube);
  EXPECT_FALSE(diagnose(stickers_of_facelets(with(kSolved, {{R2, 'F'}, {F2, 'R'}}))).solved_cube);
}

TEST(LiveCheck, AnUnfinishedPaintingIsOnlyCounted) {
  Stickers s = stickers_of_facelets(kSolved);
  for (int i = 0; i < 9; ++i) s[i] = 2;  // the Up face red: eighteen red stickers
  s[U4] = kUnpainted;
  const Diagnosis d = diagnose(s);
  EXPECT_FALSE(d.complete);
  EXPECT_EQ(d.counts[0], 0);
  EXPECT_EQ(d.counts[2], 17);
  EXPECT_EQ(d.counts[5], 9);
  EXPECT_TRUE(d.lines.empty());
  for (bool m : d.marked) EXPECT_FALSE(m);
}

TEST(ReadPieces, NamesEachPositionsCubieAndItsTurn) {
  PieceReading r = read_pieces(kSolved);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(r.corner[i], i);
    EXPECT_EQ(r.cornerTwist[i], 0);
  }
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(r.edge[i], i);
    EXPECT_EQ(r.edgeFlip[i], 0);
  }
  r = read_pieces(with(kSolved, {{U9, 'F'}, {R1, 'U'}, {F3, 'R'}, {U6, 'R'}, {R2, 'U'}}));
  EXPECT_EQ(r.corner[0], 0);
  EXPECT_EQ(r.cornerTwist[0], 1);
  EXPECT_EQ(r.edge[0], 0);
  EXPECT_EQ(r.edgeFlip[0], 1);
  r = read_pieces(with(kSolved, {{R1, 'F'}, {F3, 'R'}, {R2, 'U'}, {U9, '?'}}));
  EXPECT_EQ(r.corner[0], -1);  // mirrored colours and an unknown letter
  EXPECT_EQ(r.edge[0], -1);    // two white stickers
}

}  // namespace
