/*
 * Converts between paintings, held as palette indices, and facelet strings, which are written in
 * face letters. Whole paintings go through build_facelet_string, paintings with grey are written
 * sticker by sticker, and stickers_of_facelets leads back. grey_all_but chains these: painting to
 * string, mask applied to the string, string back to painting.
 */
#include "painting.h"

#include <quorvel/cube.h>
#include <quorvel/partial.h>

#include <vector>

#include "facelet_string.h"

std::optional<std::string> painting_facelets(const Stickers& stickers) {
  // Face strings end at the first unpainted sticker, which build_facelet_string refuses.
  char faces[6][10] = {};
  for (int face = 0; face < 6; ++face) {
    for (int cell = 0; cell < 9; ++cell) {
      const int k = stickers[9 * face + cell];
      // Grey is kPaletteSize itself, so it cuts the face short just as an unpainted -1 does; the
      // zeros already in the array end the string there.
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

std::optional<std::string> partial_facelets(const Stickers& stickers) {
  std::string text(54, kGreyLetter);
  for (int i = 0; i < 54; ++i) {
    const int k = stickers[i];
    if (k < 0 || k > kGrey) return std::nullopt;
    // The face letter goes in, not the colour letter: yellow is written D, not Y. Grey has no row
    // in kPalette, and the text already holds its X.
    if (k != kGrey) text[i] = kPalette[k].face;
  }
  return text;
}

Stickers stickers_of_facelets(std::string_view facelets) {
  Stickers s = unpainted_stickers();
  for (size_t i = 0; i < 54 && i < facelets.size(); ++i) {
    const size_t face = kFaceLetters.find(facelets[i]);
    if (face != std::string_view::npos) s[i] = kPaletteOfFace[face];
    if (facelets[i] == 'X' || facelets[i] == 'x') s[i] = kGrey;
  }
  return s;
}

std::string random_cube_facelets(std::mt19937_64& rng) {
  return random_facelets(rng);
}

std::optional<Stickers> grey_all_but(const Stickers& stickers, std::string_view mask,
                                     std::string* error) {
  const std::optional<std::string> facelets = painting_facelets(stickers);
  if (!facelets) {
    *error = "paint every sticker first: the part is found by its pieces on a whole cube.";
    return std::nullopt;
  }
  const std::vector<std::string> names = expand_mask_name(mask, error);
  if (names.empty()) return std::nullopt;
  const std::string greyed = mask_cube(*facelets, names.front(), error);
  if (greyed.empty()) return std::nullopt;
  return stickers_of_facelets(greyed);
}
