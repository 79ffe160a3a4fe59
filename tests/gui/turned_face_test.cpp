// A face painted turned: found on random cubes for every face and turn, said by the live check,
// and not claimed where no single face turned back gives a real cube.
#include "turned_face.h"

#include <gtest/gtest.h>
#include <quorvel/cube.h>

#include <string>

#include "live_check.h"

namespace {

// The face painted turned q quarter turns clockwise, as seen looking at it.
std::string painted_turned(std::string facelets, int face, int q) {
  for (int k = 0; k < q; ++k) {
    const std::string old = facelets.substr(9 * face, 9);
    // The top row becomes the right column: cell (row, col) shows cell (2 - col, row).
    for (int cell = 0; cell < 9; ++cell) {
      facelets[9 * face + cell] = old[3 * (2 - cell % 3) + cell / 3];
    }
  }
  return facelets;
}

TEST(TurnedFace, EveryFaceAndTurnIsFoundOnRandomCubes) {
  for (const std::string& cube : random_facelet_set(4, 11)) {
    for (int face = 0; face < 6; ++face) {
      for (int q = 1; q <= 3; ++q) {
        const std::optional<TurnedFace> t = find_turned_face(painted_turned(cube, face, q));
        ASSERT_TRUE(t.has_value()) << cube << " face " << face << " turned " << q;
        EXPECT_EQ(t->face, face);
        EXPECT_EQ(t->quarter_turns, q);
      }
    }
    EXPECT_FALSE(find_turned_face(cube).has_value()) << "a real cube is not turned";
  }
}

TEST(TurnedFace, TheLiveCheckSaysItAndMarksTheFace) {
  const std::string cube = random_facelet_set(1, 3).front();
  const struct {
    int face, q;
    std::string line;
  } cases[] = {
      {0, 1,
       "The Up face looks turned a quarter turn clockwise: paint its stickers turned a quarter "
       "turn counterclockwise to fix it."},
      {2, 2,
       "The Front face looks turned half a turn: paint its stickers turned half a turn to "
       "fix it."},
      {4, 3,
       "The Left face looks turned a quarter turn counterclockwise: paint its stickers turned a "
       "quarter turn clockwise to fix it."},
  };
  for (const auto& c : cases) {
    const Diagnosis d = diagnose(stickers_of_facelets(painted_turned(cube, c.face, c.q)));
    ASSERT_EQ(d.lines.size(), 1u);
    EXPECT_EQ(d.lines.front(), c.line);
    for (int f = 0; f < 54; ++f) {
      EXPECT_EQ(d.marked[f], f / 9 == c.face && f % 9 != 4) << "facelet " << f;
    }
  }
}

TEST(TurnedFace, NothingIsClaimedForOtherFaults) {
  const std::string cube = random_facelet_set(1, 5).front();
  std::string swapped = cube;  // two stickers of one corner exchanged: a twisted corner
  std::swap(swapped[8], swapped[9]);
  std::string ten = cube;
  ten[0] = ten[0] == 'U' ? 'R' : 'U';
  for (const std::string& s : {swapped, ten, std::string(54, 'U')}) {
    EXPECT_FALSE(find_turned_face(s).has_value()) << s;
  }
}

}  // namespace
