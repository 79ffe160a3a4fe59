// The palette: the six colours a sticker is painted with, and all the window knows about each,
// in one table (palette order: the swatches from left to right).
#ifndef QUORVEL_EDITOR_PALETTE_H
#define QUORVEL_EDITOR_PALETTE_H

#include <quorvel/cube.h>

#include <array>
#include <cstdint>

struct PaletteColour {
  char letter;       // shown under the swatch; with the Ctrl key up, its key picks the colour
  char face;         // the face letter (U, R, F, D, L, B) whose centre shows the colour
  const char* name;  // in the live check's words and the solver's refusals
  struct {
    uint8_t r, g, b, a;
  } colour;  // on the swatches, the grids and the cube in 3D
  int key;   // raylib's code of the letter's key (a letter key's code is its upper-case ASCII)
};

inline constexpr int kPaletteSize = 6;
// clang-format off
inline constexpr PaletteColour kPalette[kPaletteSize] = {
    // letter, face, name, colour, key
    {'W', 'U', "white",  {255, 255, 255, 255}, 'W'},
    {'Y', 'D', "yellow", {253, 249, 0, 255},   'Y'},
    {'R', 'R', "red",    {230, 41, 55, 255},   'R'},
    {'O', 'L', "orange", {255, 161, 0, 255},   'O'},
    {'G', 'F', "green",  {0, 228, 48, 255},    'G'},
    {'B', 'B', "blue",   {0, 121, 241, 255},   'B'},
};
// clang-format on

// The palette index of the colour each face letter U, R, F, D, L, B stands for.
inline constexpr std::array<int8_t, 6> kPaletteOfFace = [] {
  std::array<int8_t, 6> of{};
  for (int k = 0; k < kPaletteSize; ++k)
    of[kFaceLetters.find(kPalette[k].face)] = static_cast<int8_t>(k);
  return of;
}();

// The colour name of each face letter U, R, F, D, L, B, in face order (as describe_refusal
// takes them).
inline constexpr std::array<const char*, 6> kColourOfFace = [] {
  std::array<const char*, 6> of{};
  for (int face = 0; face < 6; ++face) of[face] = kPalette[kPaletteOfFace[face]].name;
  return of;
}();

#endif  // QUORVEL_EDITOR_PALETTE_H
