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

// Palette index of each facelet U1..B9 (face order U, R, F, D, L, B), kUnpainted when none.
using Stickers = std::array<int8_t, 54>;

constexpr Stickers unpainted_stickers() {
  Stickers s{};
  s.fill(kUnpainted);
  return s;
}

// The facelet string of the painting (54 letters), or nullopt when a sticker is unpainted.
// Goes through build_facelet_string with the faces' colour letters.
std::optional<std::string> painting_facelets(const Stickers& stickers);

// The painting of a facelet string of 54 face letters; other characters stay unpainted.
Stickers stickers_of_facelets(std::string_view facelets);

// The facelet string of a uniformly random solvable cube (Ctrl+R), drawn with the caller's
// generator.
std::string random_cube_facelets(std::mt19937_64& rng);

#endif  // QUORVEL_EDITOR_PAINTING_H
