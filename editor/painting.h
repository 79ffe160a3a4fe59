// The painting: the palette index of each of the 54 stickers, and its facelet string.
#ifndef QUORVEL_EDITOR_PAINTING_H
#define QUORVEL_EDITOR_PAINTING_H

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "palette.h"

inline constexpr int8_t kUnpainted = -1;
// A grey sticker: "any colour", for asking about a part of the cube (the grey swatch right of
// the palette). Solve Cube takes no grey sticker; Solve painted part does.
inline constexpr int8_t kGrey = kPaletteSize;
// The grey swatch's letter (as a facelet string writes a grey sticker) and its colour.
inline constexpr char kGreyLetter = 'X';
inline constexpr struct { uint8_t r, g, b, a; } kGreyColour = {150, 150, 150, 255};

// Palette index of each facelet U1..B9 (face order U, R, F, D, L, B), kGrey or kUnpainted when
// none.
using Stickers = std::array<int8_t, 54>;

constexpr Stickers unpainted_stickers() {
  Stickers s{};
  s.fill(kUnpainted);
  return s;
}

// The facelet string of the painting (54 letters), or nullopt when a sticker is unpainted.
// Goes through build_facelet_string with the faces' colour letters.
std::optional<std::string> painting_facelets(const Stickers& stickers);

// The facelet string of a painting that may hold grey stickers (written 'X', as the partial
// search reads them), or nullopt when a sticker is unpainted. Without grey stickers it is
// painting_facelets().
std::optional<std::string> partial_facelets(const Stickers& stickers);

// The painting of a facelet string of 54 face letters ('X' or 'x' grey); other characters stay
// unpainted.
Stickers stickers_of_facelets(std::string_view facelets);

// The names of the window's mask buttons, in their order: each greys a whole painting down to
// that part, with its default face and slot (cross:D, xcross:D:FR, ...; <quorvel/partial.h>).
inline constexpr int kMaskCount = 9;
inline constexpr const char* kMaskNames[kMaskCount] = {
    "cross", "xcross", "f2l-pair", "2x2x2", "2x2x3", "first-block", "f2l", "oll", "ll"};

// The painting greyed down to the mask named: every sticker whose piece is not a piece of the
// part (wherever the pieces now are) turns grey. Nothing, with *error saying why, when the
// painting is no whole cube of real pieces.
std::optional<Stickers> grey_all_but(const Stickers& stickers, std::string_view mask,
                                     std::string* error);

// The facelet string of a uniformly random solvable cube (Ctrl+R), drawn with the caller's
// generator.
std::string random_cube_facelets(std::mt19937_64& rng);

#endif  // QUORVEL_EDITOR_PAINTING_H
