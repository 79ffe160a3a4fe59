#include "facelet_string.h"

#include <cctype>
#include <cstring>

namespace {

// Face letter for each upper-case colour letter from 'B' to 'Y', indexed by letter - 'B'.
constexpr char kFaceOfColor[] = "B????F???????L??R????U?D";
static_assert(sizeof(kFaceOfColor) - 1 == 'Y' - 'B' + 1, "one entry per letter B..Y");

}  // namespace

extern "C" int color_to_facelet(int letter) {
  // toupper() is only defined for unsigned-char values and EOF.
  if (letter < -1 || letter > 255) return '?';
  const int c = std::toupper(letter);
  if (c < 'B' || c > 'Y') return '?';
  return kFaceOfColor[c - 'B'];
}

extern "C" int build_facelet_string(const char* up, const char* right, const char* front,
                                    const char* down, const char* left, const char* back,
                                    char* out) {
  const char* const faces[6] = {up, right, front, down, left, back};
  for (int i = 0; i < 6; ++i) {
    const char* face = faces[i];
    if (std::strlen(face) != 9) return 0;
    for (int j = 0; j < 9; ++j) {
      const int c = std::toupper(static_cast<unsigned char>(face[j]));
      if (c < 'B' || c > 'Y') return 0;
      const char letter = kFaceOfColor[c - 'B'];
      if (letter == '?') return 0;
      out[9 * i + j] = letter;
    }
  }
  out[54] = '\0';
  return 1;
}
