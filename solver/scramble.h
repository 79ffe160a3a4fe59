// Scrambles: move text, applying moves to a cubie cube, and uniformly random solvable cubes.
//
// Move text is written as the solver's answers are: a face letter U, R, F, D, L or B, then
// nothing (quarter turn clockwise seen from outside), "2" (half turn) or "'" (quarter turn
// anticlockwise). Moves are numbered m = 3 * face + power - 1 (face 0..5 in the order U, R, F,
// D, L, B; power 1, 2 or 3), so m runs from 0 to 17.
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

// The length in bytes of the inverse-turn mark that text starts with: 1 for "'", 3 for the
// marks that pasted text often holds instead, in UTF-8 (U+2019 and U+2018, the typographic
// apostrophes, and U+2032, the prime); 0 when text starts with none of them.
std::size_t inverse_mark_length(std::string_view text);

// Reads move text into move numbers. Blanks (space, tab, CR, LF, VT, FF) between moves are
// optional ("RU2F'" reads as "R U2 F'"), and every "." (the answer's phase mark) is skipped.
// A "2" or "'" (or another inverse-turn mark, see inverse_mark_length) belongs to the letter
// right before it. Empty or blank text is zero moves.
// Returns false on the first character that fits nowhere (a lower-case letter, a power without
// its face letter, a second power such as the "'" of "R2'"); *error_pos, when given, is then
// its index in text and moves holds the moves read before it. On success *error_pos is left as
// it was.
bool parse_moves(std::string_view text, std::vector<int>& moves, std::size_t* error_pos = nullptr);

// The moves as text, one blank between moves and none at either end: "R U' F2".
std::string moves_to_string(std::span<const int> moves);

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
