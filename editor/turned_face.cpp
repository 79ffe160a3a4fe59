#include "turned_face.h"

#include <quorvel/search.h>

namespace {

constexpr const char* kFaceNames[6] = {"Up", "Right", "Front", "Down", "Left", "Back"};

// The face's nine stickers turned a quarter turn clockwise as seen looking at it: cell (row,
// column) then shows what cell (2 - column, row) showed.
void turn_face_clockwise(std::string& facelets, int face) {
  const std::string old = facelets.substr(9 * face, 9);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) facelets[9 * face + 3 * row + col] = old[3 * (2 - col) + row];
  }
}

const char* turn_words(int quarter_turns) {
  return quarter_turns == 1   ? "a quarter turn clockwise"
         : quarter_turns == 2 ? "half a turn"
                              : "a quarter turn counterclockwise";
}

}  // namespace

std::optional<TurnedFace> find_turned_face(std::string_view facelets) {
  if (facelets.size() < 54 || check_facelets(facelets) == SolveStatus::Solved) return std::nullopt;
  std::optional<TurnedFace> found;
  for (int face = 0; face < 6; ++face) {
    std::string turned(facelets.substr(0, 54));
    // Turned back by 4 - q quarter turns clockwise, a face painted turned by q is right.
    for (int back = 1; back <= 3; ++back) {
      turn_face_clockwise(turned, face);
      if (check_facelets(turned) != SolveStatus::Solved) continue;
      if (found) return std::nullopt;  // more than one way to read it: say nothing
      found = TurnedFace{face, 4 - back};
    }
  }
  return found;
}

std::string turned_face_line(const TurnedFace& t) {
  const std::string face = kFaceNames[t.face];
  return "The " + face + " face looks turned " + turn_words(t.quarter_turns) +
         ": paint its stickers turned " + turn_words(4 - t.quarter_turns) + " to fix it.";
}
