// Helpers shared by the tests and benchmarks: random cubes and applying move texts.
#ifndef QUORVEL_TESTS_CUBE_TESTING_H
#define QUORVEL_TESTS_CUBE_TESTING_H

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

#include "cubiecube.h"
#include "facecube.h"

namespace cube_testing {

inline constexpr const char* kSolved = "UUUUUUUUURRRRRRRRRFFFFFFFFFDDDDDDDDDLLLLLLLLLBBBBBBBBB";

inline std::string facelets_of(const CubieCube& cube) {
  FaceCube* fc = toFaceCube(&cube);
  char buf[55];
  to_String(fc, buf);
  free(fc);
  return buf;
}

inline CubieCube cubie_of(const std::string& facelets) {
  FaceCube* fc = get_facecube_fromstring(facelets.c_str());
  CubieCube* cc = toCubieCube(fc);
  CubieCube result = *cc;
  free(fc);
  free(cc);
  return result;
}

// A uniformly random solvable cube.
inline CubieCube random_cubie(std::mt19937_64& rng) {
  CubieCube cube{};
  setFlip(&cube, static_cast<int16_t>(std::uniform_int_distribution<int>(0, FLIP_COUNT - 1)(rng)));
  setTwist(&cube,
           static_cast<int16_t>(std::uniform_int_distribution<int>(0, TWIST_COUNT - 1)(rng)));
  do {
    setURFtoDLB(&cube, std::uniform_int_distribution<int>(0, URFtoDLB_COUNT - 1)(rng));
    setURtoBR(&cube, std::uniform_int_distribution<int>(0, URtoBR_COUNT - 1)(rng));
  } while (cornerParity(&cube) != edgeParity(&cube));
  return cube;
}

inline std::string random_facelets(std::mt19937_64& rng) {
  return facelets_of(random_cubie(rng));
}

// Applies a move text such as "R U' F2" (". " marks are skipped) to a cubie cube.
inline void apply_moves(CubieCube& cube, std::string_view moves) {
  const CubieCube* turns = get_moveCube();
  std::istringstream in{std::string(moves)};
  std::string token;
  while (in >> token) {
    if (token == ".") continue;
    const std::string_view faces = "URFDLB";
    const auto face = faces.find(token[0]);
    if (face == std::string_view::npos) std::abort();
    int times = 1;
    if (token.size() > 1) times = token[1] == '2' ? 2 : 3;
    for (int k = 0; k < times; ++k) multiply(&cube, &turns[face]);
  }
}

inline std::string apply_moves(const std::string& facelets, std::string_view moves) {
  CubieCube cube = cubie_of(facelets);
  apply_moves(cube, moves);
  return facelets_of(cube);
}

}  // namespace cube_testing

#endif  // QUORVEL_TESTS_CUBE_TESTING_H
