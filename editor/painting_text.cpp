/*
 * Reads a text as a painting by trying three readings in turn: face letters, colour letters, then
 * moves. The first that fits gives the stickers; when none does, the note is built from what the
 * move reader reports.
 */
#include "painting_text.h"

#include <quorvel/cube.h>
#include <quorvel/moves.h>

#include <cstdio>

namespace {

constexpr bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The result is a view into the caller's text, so it is valid only as long as that text is. A text
// of blanks alone comes back empty.
std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<Stickers> stickers_of_colour_letters(std::string_view text) {
  if (text.size() != 54) return std::nullopt;
  Stickers s{};
  for (size_t i = 0; i < 54; ++i) {
    int k = 0;
    while (k < kPaletteSize && kPalette[k].letter != text[i]) ++k;
    if (k == kPaletteSize) return std::nullopt;
    s[i] = static_cast<int8_t>(k);
  }
  return s;
}

PaintingText read_painting_text(std::string_view text, const char* what) {
  PaintingText r;
  const std::string_view t = trim(text);
  if (t.empty()) {
    r.note = std::string(what) + ": there is no text to read.";
    return r;
  }
  // Face letters first: a string of only R and B reads the same either way.
  if (t.size() == 54 && t.find_first_not_of(kFaceLetters) == t.npos) {
    r.ok = true;
    r.stickers = stickers_of_facelets(t);
    return r;
  }
  // One character outside the six upper-case colour letters, or a length other than 54, gives
  // nullopt here, and the text goes on to be read as moves.
  if (const std::optional<Stickers> colours = stickers_of_colour_letters(t)) {
    r.ok = true;
    r.stickers = *colours;
    return r;
  }
  const MoveTextReading moves = read_move_text(t);
  if (moves.ok) {
    r.ok = true;
    r.stickers = stickers_of_facelets(moves.facelets);
    if (moves.turned_whole) r.note = kTurnedWholeNote;
    return r;
  }
  const auto c = static_cast<unsigned char>(t[moves.error_pos]);
  char shown[32] = "a special character";
  // Visible ASCII is quoted as it is; a space, a control character or a byte of a multi-byte
  // character keeps the general words.
  if (c >= 0x21 && c < 0x7F) std::snprintf(shown, sizeof shown, "'%c'", c);
  char line[200];
  // The position counts from 1 within the trimmed text: an error_pos of 2 is shown as position 3,
  // however many blanks came before.
  std::snprintf(line, sizeof line,
                "%s: neither a 54-letter facelet or colour string nor moves (%s at position %zu "
                "%s).",
                what, shown, moves.error_pos + 1, moves.problem);
  r.note = line;
  return r;
}
