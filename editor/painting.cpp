#include "painting.h"

#include <quorvel/cube.h>

#include "facelet_string.h"

std::optional<std::string> painting_facelets(const Stickers& stickers) {
  // Face strings end at the first unpainted sticker, which build_facelet_string refuses.
  char faces[6][10] = {};
  for (int face = 0; face < 6; ++face) {
    for (int cell = 0; cell < 9; ++cell) {
      const int k = stickers[9 * face + cell];
      if (k < 0 || k >= kPaletteSize) break;
      faces[face][cell] = kPalette[k].letter;
    }
  }
  char out[55];
  if (!build_facelet_string(faces[0], faces[1], faces[2], faces[3], faces[4], faces[5], out)) {
    return std::nullopt;
  }
  return std::string(out, 54);
}

Stickers stickers_of_facelets(std::string_view facelets) {
  Stickers s = unpainted_stickers();
  for (size_t i = 0; i < 54 && i < facelets.size(); ++i) {
    const size_t face = kFaceLetters.find(facelets[i]);
    if (face != std::string_view::npos) s[i] = kPaletteOfFace[face];
  }
  return s;
}

std::string random_cube_facelets(std::mt19937_64& rng) {
  return random_facelets(rng);
}
