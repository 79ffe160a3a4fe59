// A painting whose one face is painted turned: the person held the cube another way while
// copying that face. The pieces then read wrong all round that face (six of them, and one
// twice), though the face's stickers are right but for the turn.
#ifndef QUORVEL_EDITOR_TURNED_FACE_H
#define QUORVEL_EDITOR_TURNED_FACE_H

#include <optional>
#include <string>
#include <string_view>

struct TurnedFace {
  int face = 0;           // 0..5 for U, R, F, D, L, B
  int quarter_turns = 0;  // 1, 2 or 3: how far the painted face looks turned, clockwise
};

// The face of a refused facelet string that, turned back, gives a cube the solver accepts; none
// when no face or more than one does.
std::optional<TurnedFace> find_turned_face(std::string_view facelets);

// "The Up face looks turned a quarter turn clockwise: ..."
std::string turned_face_line(const TurnedFace& turned);

#endif  // QUORVEL_EDITOR_TURNED_FACE_H
