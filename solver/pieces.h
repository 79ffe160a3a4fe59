// Which piece each corner and edge position of a painted cube shows, read sticker by sticker:
// the facts a person needs to find a wrongly painted sticker.
#ifndef QUORVEL_PIECES_H
#define QUORVEL_PIECES_H

#include <cstdint>
#include <string_view>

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

// Reads the first 54 characters of facelets (which must hold at least 54).
PieceReading read_pieces(std::string_view facelets);

#endif  // QUORVEL_PIECES_H
