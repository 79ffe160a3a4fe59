/*
 * Looks each sticker's colour letter up in the palette table and writes the matching face letter,
 * so six painted faces become one 54-letter string.
 */
#include "facelet_string.h"

#include <cctype>
#include <cstring>

#include "palette.h"

extern "C" int color_to_facelet(int letter) {
  // toupper() is only defined for unsigned-char values and EOF.
  if (letter < -1 || letter > 255) return '?';
  const int c = std::toupper(letter);
  for (const PaletteColour& colour : kPalette)
    if (c == colour.letter) return colour.face;
  return '?';
}

extern "C" int build_facelet_string(const char* up, const char* right, const char* front,
                                    const char* down, const char* left, const char* back,
                                    char* out) {
  const char* const faces[6] = {up, right, front, down, left, back};
  for (int i = 0; i < 6; ++i) {
    const char* face = faces[i];
    if (std::strlen(face) != 9) return 0;
    for (int j = 0; j < 9; ++j) {
      // Where char is signed, a byte above 127 would arrive negative without the cast.
      const int letter = color_to_facelet(static_cast<unsigned char>(face[j]));
      if (letter == '?') return 0;
      // Face i fills nine places from 9 * i: the down face (i = 3) takes 27 to 35.
      out[9 * i + j] = static_cast<char>(letter);
    }
  }
  out[54] = '\0';
  return 1;
}
