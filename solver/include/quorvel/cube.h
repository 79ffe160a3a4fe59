// The cube as a program shows it: facelet strings, the pieces their stickers make, what a move
// does to the stickers, and random cubes. Plain numbers only, so that code which draws (raylib's
// Color and the cube model's colours would clash) can include it too.
//
// Facelets are numbered 0..53 face by face in the order U, R, F, D, L, B, nine each, each face
// read row by row as seen from outside the cube (so 9 * f + 4 is the centre of face f). A facelet
// string holds the face letter of each facelet's colour: the colour of a face's centre is that
// face's. Faces are numbered 0..5 in the same order. Corner positions are numbered 0..7 (URF, UFL,
// ULB, UBR, DFR, DLF, DBL, DRB) and edge positions 0..11 (UR, UF, UL, UB, DR, DF, DL, DB, FR, FL,
// BL, BR); a corner or edge piece (cubie) has the number of its home position. Moves are numbered
// as in <quorvel/moves.h>.
#ifndef QUORVEL_PUBLIC_CUBE_H
#define QUORVEL_PUBLIC_CUBE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The face letters in face (and colour) order: the letter of face f is kFaceLetters[f].
inline constexpr std::string_view kFaceLetters = "URFDLB";

// The facelets of a corner position: its U or D facelet first, then the others clockwise.
std::array<int, 3> corner_facelets(int position);
// The facelets of an edge position: its U or D facelet first (F or B for the middle layer).
std::array<int, 2> edge_facelets(int position);
// The colours of a cubie (as face numbers), in the order of its home position's facelets.
std::array<int, 3> corner_colours(int cubie);
std::array<int, 2> edge_colours(int cubie);

// For each position, the cubie whose colours it shows and how it is turned (twist 0..2
// clockwise, flip 0..1, as in the cubie cube), or -1 where the colours match no real piece: a
// combination no piece has (two opposite colours, a colour twice) or a corner's colours in
// mirrored order. A facelet letter other than U, R, F, D, L, B matches nothing.
struct PieceReading {
  int8_t corner[8];
  int8_t cornerTwist[8];
  int8_t edge[12];
  int8_t edgeFlip[12];
};

// Which piece each corner and edge position of a painted cube shows, read sticker by sticker:
// the facts a person needs to find a wrongly painted sticker. Reads the first 54 characters of
// facelets (which must hold at least 54).
PieceReading read_pieces(std::string_view facelets);

// What a move (0..17) does to the stickers: after it, facelet i shows what facelet from[i] showed
// before, where from is the returned permutation. Centres stay where they are.
const std::array<int, 54>& facelet_permutation(int move);

// The facelet string of the cube that the moves make from the solved cube.
std::string facelets_after_moves(std::span<const int> moves);

// A uniformly random solvable cube as a facelet string: twist, flip, corner and edge permutation
// drawn uniformly, drawn again until both permutations have the same parity. The sequence is the
// same on every platform for a given seed.
std::string random_facelets(std::mt19937_64& rng);
// The facelet strings of the first count random cubes of a seed: a fixed set of cubes that
// benchmarks and tests can name by (count, seed).
std::vector<std::string> random_facelet_set(std::size_t count, std::uint64_t seed);

#endif  // QUORVEL_PUBLIC_CUBE_H
