// The text of a two-phase answer: face letters and powers, with the phase mark when asked.
#include <quorvel/cube.h>
#include <quorvel/search.h>

#include <cstdlib>

char* solutionToString(const SearchRecord* record, int length, int boundary) {
  auto* text = static_cast<char*>(calloc(static_cast<size_t>(3 * length + 5), 1));
  if (text == nullptr) return nullptr;
  static constexpr char kPieces[] = "2 ' . ";  // "2 ", "' " and the phase mark ". "
  char* out = text;
  for (int i = 0; i < length; ++i) {
    *out++ = kFaceLetters[static_cast<size_t>(record->face[i])];
    switch (record->power[i]) {
      case 1: *out++ = ' '; break;
      case 2:
        *out++ = kPieces[0];
        *out++ = kPieces[1];
        break;
      case 3:
        *out++ = kPieces[2];
        *out++ = kPieces[3];
        break;
      default: break;
    }
    if (i == boundary - 1) {
      *out++ = kPieces[4];
      *out++ = kPieces[5];
    }
  }
  return text;
}
