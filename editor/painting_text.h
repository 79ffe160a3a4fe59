// A text that names a painting, as it is pasted or typed in the scramble field: a facelet string
// (the face letters U R F D L B), the same in the palette's colour letters (W Y R O G B), or move
// text as people write it (wide turns, slices, whole-cube turns, repeats, comments).
#ifndef QUORVEL_EDITOR_PAINTING_TEXT_H
#define QUORVEL_EDITOR_PAINTING_TEXT_H

#include <optional>
#include <string>
#include <string_view>

#include "painting.h"

struct PaintingText {
  bool ok = false;
  Stickers stickers = unpainted_stickers();  // when ok
  // Said beside a painting that is read but not as written (empty otherwise), or why nothing
  // is read: "Paste: ..." with `what` in front.
  std::string note;
};

// Said once the moves turned the whole cube and it was turned back.
inline constexpr const char* kTurnedWholeNote =
    "The moves turn the whole cube: it is shown held the standard way, white on top and green "
    "in front.";

// The painting of 54 colour letters W Y R O G B in facelet order (a colour string); nullopt when
// the text is anything else.
std::optional<Stickers> stickers_of_colour_letters(std::string_view text);

// Reads text (blanks around it ignored) for the painting it names; what ("Paste", "Scramble")
// begins a refusal.
PaintingText read_painting_text(std::string_view text, const char* what);

#endif  // QUORVEL_EDITOR_PAINTING_TEXT_H
