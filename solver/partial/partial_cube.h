// The partial cube: a facelet string whose stickers may be grey ('X' or 'x', any colour), seen
// as the pieces that carry painted stickers.
//
// A move sequence solves the painted part when afterwards every painted sticker lies on the face
// of its colour. The rule is per sticker, and every sticker stays on its piece, so it is per
// piece: a tracked piece (a corner or edge with at least one painted sticker) is in place when
// it sits in one of the slots where each of its painted stickers faces its colour. A piece with
// two painted stickers has one such slot; a piece with one has four, and pieces painted alike
// (the U sticker of every U-layer edge) share them: any of them may end in any of those slots.
//
// A slot is where a piece is and how it is turned: for a corner 3 * position + o, where o is the
// facelet of the position (0..2, in the order of corner_facelets()) that holds the piece's first
// sticker (the one that started on facelet 0 of its position); for an edge 2 * position + o.
// Face turns keep the stickers of a corner in their clockwise order, so the slot says where
// every sticker of the piece is.
#ifndef QUORVEL_PARTIAL_PARTIAL_CUBE_H
#define QUORVEL_PARTIAL_PARTIAL_CUBE_H

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace partial {

inline constexpr int kSlots = 24;  // 8 corners x 3 turns, or 12 edges x 2 flips
inline constexpr int kRotations = 24;
inline constexpr char kGrey = 'X';

enum class Kind : uint8_t { Corner, Edge };

// Slot after a move: kSlotMove[kind][move][slot].
extern const std::array<std::array<std::array<uint8_t, kSlots>, 18>, 2>& slot_moves();

// The 24 rotations of the whole cube. For rotation r: facelet i goes to facelet(r, i), face f to
// face(r, f), a slot s of kind k to slot(r, k, s), and the move m made in the rotated frame is
// move(r, m) (the same turn on the face the rotation takes m's face to). Rotation 0 is the
// identity.
struct Rotations {
  std::array<std::array<uint8_t, 54>, kRotations> facelet;
  std::array<std::array<uint8_t, 6>, kRotations> face;
  std::array<std::array<std::array<uint8_t, kSlots>, 2>, kRotations> slot;
  std::array<std::array<uint8_t, 18>, kRotations> move;
};
const Rotations& rotations();

struct TrackedPiece {
  Kind kind;
  uint8_t slot;      // where it is now
  uint32_t goal;     // bit s: the piece is in place in slot s
  int8_t colour[3];  // painted colour (face number) of each sticker, -1 grey; edges use two
};

// A facelet string with grey stickers: 54 characters from U, R, F, D, L, B and X (or x); the
// centres must be painted in their own colours.
struct PartialCube {
  std::string facelets;              // upper case
  std::vector<TrackedPiece> pieces;  // corners by position, then edges by position
};

// Why a painting shows no real cube, and the stickers to blame (facelet numbers; none for a
// fault of the whole, such as a twisted corner).
enum class Fault {
  None,
  WrongLength,      // not 54 characters
  BadCharacter,     // a character other than U, R, F, D, L, B, X, x
  CentreGrey,       // a centre is grey or not its face's colour
  UnknownPiece,     // the painted stickers of a corner or edge match no real piece
  PieceTwice,       // more pieces show one kind of painting than the cube has
  NoArrangement,    // the pieces cannot all be placed at once
  CornerTwisted,    // the painted corner twists cannot add up to a multiple of 3
  EdgeFlipped,      // the painted edge flips cannot add up to an even number
  PiecesExchanged,  // corner and edge permutations cannot have the same parity
};

struct FitCheck {
  Fault fault = Fault::None;
  std::vector<int> blamed;  // facelets, ascending
  std::string message;      // what is wrong and what to do; empty when it fits
};

// Whether the painting fits at least one real, solvable cube: each painted piece a real piece,
// no piece twice, twists, flips and parity still possible.
FitCheck check_fit(std::string_view facelets);

// A whole cube (54 letters, a real, solvable cube) that shows the painting: every painted
// sticker kept, the grey ones filled in; empty when check_fit() refuses the painting.
std::string fill_painting(std::string_view facelets);

// The partial cube of a painting that check_fit() accepts.
PartialCube read_partial(std::string_view facelets);

// True when the painted part is solved: every painted sticker on the face of its colour.
bool painted_part_solved(std::string_view facelets);
// The facelet string after the moves (grey stickers move like the others).
std::string apply_moves(std::string_view facelets, std::span<const int> moves);

// True when every tracked piece is in one of its goal slots.
inline bool pieces_in_place(std::span<const TrackedPiece> pieces) {
  for (const TrackedPiece& p : pieces)
    if (!((p.goal >> p.slot) & 1)) return false;
  return true;
}

}  // namespace partial

#endif  // QUORVEL_PARTIAL_PARTIAL_CUBE_H
