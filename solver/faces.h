// The cube's six faces by their letters, apart from facecube.h so that code which draws with
// raylib (whose Color clashes with the cube model's) can name them too.
#ifndef QUORVEL_FACES_H
#define QUORVEL_FACES_H

#include <string_view>

// The face letters in face (and colour) order: the letter of face f is kFaceLetters[f].
inline constexpr std::string_view kFaceLetters = "URFDLB";

#endif  // QUORVEL_FACES_H
