// Scrambles: applying moves (numbered as in moves.h) to a cubie cube, and uniformly random
// solvable cubes.
#ifndef QUORVEL_SCRAMBLE_H
#define QUORVEL_SCRAMBLE_H

#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cubiecube.h"
#include "moves.h"

// cube becomes cube * move (the state after turning that face from cube); move is 0..17.
void apply_move(CubieCube& cube, int move);
// Applies the moves in order.
void apply_moves(CubieCube& cube, std::span<const int> moves);

// The solved cubie cube.
CubieCube solved_cubiecube();
// The 54-letter facelet string of a cubie cube (centres always solved).
std::string facelets_of(const CubieCube& cube);
// The cubie cube that the first 54 characters of facelets show (read as get_facecube_fromstring
// and toCubieCube read them; facelets must hold at least 54 characters).
CubieCube cubiecube_of(std::string_view facelets);
// The facelet string of the cube that the moves make from the solved cube.
std::string facelets_after_moves(std::span<const int> moves);

// A uniformly random solvable cube: twist, flip, corner and edge permutation drawn uniformly
// (the last corner's twist and the last edge's flip follow from the others), drawn again until
// both permutations have the same parity. Draws are reduced by plain modulo (64-bit draws, so
// the bias is far below anything measurable), which makes the sequence the same on every
// platform for a given seed.
CubieCube random_cubiecube(std::mt19937_64& rng);
// The facelet string of random_cubiecube(rng).
std::string random_facelets(std::mt19937_64& rng);
// The facelet strings of the first count random cubes of a seed: a fixed set of cubes that
// benchmarks and tests can name by (count, seed).
std::vector<std::string> random_facelet_set(std::size_t count, std::uint64_t seed);

#endif  // QUORVEL_SCRAMBLE_H
