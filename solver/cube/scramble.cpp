/*
 * Builds cubie cubes by turning faces or drawing random states, and converts them to and from
 * facelet strings. Cubes are handed over by value: what the cubie and facelet functions allocate
 * is copied and freed within the function that asked for it. Random cubes depend only on the state
 * of the generator passed in.
 */
#include "scramble.h"

#include <cstdlib>

#include "facecube.h"

void apply_move(CubieCube& cube, int move) {
  const CubieCube& turn = get_moveCube()[move_face(move)];
  // A move is repeated clockwise quarter turns: move 5 (R') multiplies by the R turn three times.
  for (int k = 0; k < move_power(move); ++k) multiply(&cube, &turn);
}

void apply_moves(CubieCube& cube, std::span<const int> moves) {
  for (const int m : moves) apply_move(cube, m);
}

const std::array<CubieCube, kMoveCount>& move_cubes() {
  // Built on the first call; C++ makes other threads wait until it is complete.
  static const std::array<CubieCube, kMoveCount> cubes = [] {
    std::array<CubieCube, kMoveCount> list{};
    for (int m = 0; m < kMoveCount; ++m) {
      list[static_cast<size_t>(m)] = solved_cubiecube();
      apply_move(list[static_cast<size_t>(m)], m);
    }
    return list;
  }();
  return cubes;
}

CubieCube solved_cubiecube() {
  CubieCube* made = get_cubiecube();
  const CubieCube cube = *made;
  free(made);
  return cube;
}

std::string facelets_of(const CubieCube& cube) {
  FaceCube* faces = toFaceCube(&cube);
  char text[55];
  to_String(faces, text);
  free(faces);
  return std::string(text, 54);
}

CubieCube cubiecube_of(std::string_view facelets) {
  FaceCube* faces = get_facecube_fromstring(facelets.data());
  CubieCube* made = toCubieCube(faces);
  const CubieCube cube = *made;
  free(made);
  free(faces);
  return cube;
}

std::string facelets_after_moves(std::span<const int> moves) {
  CubieCube cube = solved_cubiecube();
  apply_moves(cube, moves);
  return facelets_of(cube);
}

CubieCube random_cubiecube(std::mt19937_64& rng) {
  // The order and the reductions of the draws are fixed: the benchmark's cube set is the first
  // 200 cubes of one seed, and its signature must not change.
  CubieCube cube = solved_cubiecube();
  // A quarter turn flips the parity of corners and edges together, so a cube where they differ
  // cannot be solved. Each retry draws all four values again.
  do {
    setTwist(&cube, static_cast<int16_t>(rng() % TWIST_COUNT));
    setFlip(&cube, static_cast<int16_t>(rng() % FLIP_COUNT));
    setURFtoDLB(&cube, static_cast<int32_t>(rng() % URFtoDLB_COUNT));
    setURtoBR(&cube, static_cast<int32_t>(rng() % URtoBR_COUNT));
  } while (cornerParity(&cube) != edgeParity(&cube));
  return cube;
}

std::string random_facelets(std::mt19937_64& rng) {
  return facelets_of(random_cubiecube(rng));
}

std::vector<std::string> random_facelet_set(std::size_t count, std::uint64_t seed) {
  // One generator serves the whole set, so a smaller count with the same seed gives the beginning
  // of a larger set.
  std::mt19937_64 rng(seed);
  std::vector<std::string> cubes;
  cubes.reserve(count);
  while (cubes.size() < count) cubes.push_back(random_facelets(rng));
  return cubes;
}
