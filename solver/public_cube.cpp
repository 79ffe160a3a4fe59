// What <quorvel/cube.h> adds over the cube model: its facts in plain numbers, and the facelet
// permutation of each move. The rest of the header is implemented by pieces.cpp and
// scramble.cpp.
#include <quorvel/cube.h>
#include <quorvel/moves.h>

#include "cubiecube.h"
#include "facecube.h"

namespace {

// A row of the cube model's facelet or colour tables as plain numbers.
template <typename T, std::size_t N>
std::array<int, N> numbers(const T (&row)[N]) {
  std::array<int, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = static_cast<int>(row[i]);
  return out;
}

}  // namespace

std::array<int, 3> corner_facelets(int position) {
  return numbers(cornerFacelet[position]);
}

std::array<int, 2> edge_facelets(int position) {
  return numbers(edgeFacelet[position]);
}

std::array<int, 3> corner_colours(int cubie) {
  return numbers(cornerColor[cubie]);
}

std::array<int, 2> edge_colours(int cubie) {
  return numbers(edgeColor[cubie]);
}

namespace {

using Permutation = std::array<int, 54>;

// The quarter turn of each face as a facelet permutation, read off the cube model's face turns:
// the corner cubie that the turn brings to position i comes from position cp[i] and is twisted
// by co[i], so its n-th facelet lands on facelet (n + co[i]) mod 3 of position i; edges alike.
Permutation quarter_turn(int face) {
  const CubieCube& turn = get_moveCube()[face];
  Permutation from{};
  for (int i = 0; i < 54; ++i) from[i] = i;
  for (int i = 0; i < 8; ++i) {
    for (int n = 0; n < 3; ++n) {
      from[cornerFacelet[i][(n + turn.co[i]) % 3]] = cornerFacelet[turn.cp[i]][n];
    }
  }
  for (int i = 0; i < 12; ++i) {
    for (int n = 0; n < 2; ++n) {
      from[edgeFacelet[i][(n + turn.eo[i]) % 2]] = edgeFacelet[turn.ep[i]][n];
    }
  }
  return from;
}

std::array<Permutation, kMoveCount> all_permutations() {
  std::array<Permutation, kMoveCount> table{};
  for (int face = 0; face < 6; ++face) {
    const Permutation quarter = quarter_turn(face);
    Permutation power = quarter;
    table[3 * face] = power;
    for (int p = 1; p < 3; ++p) {
      // Once more: facelet i now shows what facelet quarter[i] showed after the turns so far.
      Permutation next{};
      for (int i = 0; i < 54; ++i) next[i] = power[quarter[i]];
      power = next;
      table[3 * face + p] = power;
    }
  }
  return table;
}

}  // namespace

const std::array<int, 54>& facelet_permutation(int move) {
  static const std::array<Permutation, kMoveCount> table = all_permutations();
  return table[move];
}
