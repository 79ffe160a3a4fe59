// Scrambles: applying moves (numbered as in <quorvel/moves.h>) to a cubie cube, and uniformly
// random solvable cubes.
#ifndef QUORVEL_SCRAMBLE_H
#define QUORVEL_SCRAMBLE_H

#include <quorvel/cube.h>
#include <quorvel/moves.h>

#include <array>
#include <random>
#include <span>
#include <string>
#include <string_view>

#include "cubiecube.h"

// cube becomes cube * move (the state after turning that face from cube); move is 0..17.
void apply_move(CubieCube& cube, int move);
// Applies the moves in order.
void apply_moves(CubieCube& cube, std::span<const int> moves);
// The 18 moves as cubie cubes, indexed by move (made once).
const std::array<CubieCube, kMoveCount>& move_cubes();

// The solved cubie cube.
CubieCube solved_cubiecube();
// The 54-letter facelet string of a cubie cube (centres always solved).
std::string facelets_of(const CubieCube& cube);
// The cubie cube that the first 54 characters of facelets show (read as get_facecube_fromstring
// and toCubieCube read them; facelets must hold at least 54 characters).
CubieCube cubiecube_of(std::string_view facelets);

// A uniformly random solvable cube: twist, flip, corner and edge permutation drawn uniformly
// (the last corner's twist and the last edge's flip follow from the others), drawn again until
// both permutations have the same parity. Draws are reduced by plain modulo (64-bit draws, so
// the bias is far below anything measurable), which makes the sequence the same on every
// platform for a given seed.
CubieCube random_cubiecube(std::mt19937_64& rng);
// random_facelets(rng) of <quorvel/cube.h> is the facelet string of random_cubiecube(rng), and
// random_facelet_set(count, seed) the first count of them from std::mt19937_64(seed).

#endif  // QUORVEL_SCRAMBLE_H
