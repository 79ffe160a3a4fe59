// The check of every two-phase answer against its cube: its moves applied, the solved cube
// reached.
#include "answer_check.h"

#include <cstring>
#include <vector>

#include "scramble.h"

namespace twophase {

// Whether the answer's moves take the cube to the solved cube. The tables were checked when they
// were loaded, but a cache file rewritten under the running process changes what the search
// reads, and then its answers: each one is checked before anyone sees it. The moves are applied
// as the cube model's multiply() does, without its cases for mirror images (no cube here is
// one), which makes the check a small part of even the quickest search.
bool solves(const CubieCube& cube, const char* answer) {
  std::vector<int> moves;
  if (!parse_moves(answer, moves)) return false;
  CubieCube turned = cube;
  for (const int m : moves) {
    const CubieCube& move = move_cubes()[static_cast<size_t>(m)];
    CubieCube next;
    for (int i = 0; i < 8; ++i) {
      next.cp[i] = turned.cp[move.cp[i]];
      next.co[i] = static_cast<int8_t>((turned.co[move.cp[i]] + move.co[i]) % 3);
    }
    for (int i = 0; i < 12; ++i) {
      next.ep[i] = turned.ep[move.ep[i]];
      next.eo[i] = static_cast<int8_t>(turned.eo[move.ep[i]] ^ move.eo[i]);
    }
    turned = next;
  }
  static const CubieCube solved = solved_cubiecube();
  return memcmp(&turned, &solved, sizeof turned) == 0;
}

}  // namespace twophase
