// The colours of the texts the window adds to its frame, and the contrast each has with the
// ground it stands on: every one is readable, at least 4.5 : 1 (the contrast ratio of the Web
// Content Accessibility Guidelines for normal text).
#ifndef QUORVEL_EDITOR_UI_COLOURS_H
#define QUORVEL_EDITOR_UI_COLOURS_H

#include <cmath>
#include <cstdint>

struct Rgb8 {
  uint8_t r, g, b;
};

inline constexpr Rgb8 kWindowGround = {80, 80, 80};     // the frame's background
inline constexpr Rgb8 kFieldGround = {60, 60, 60};      // inside the scramble field
inline constexpr Rgb8 kHighlightGround = {30, 30, 30};  // behind the move just made

// Hints (neighbour labels, keys, the view's use) and counts of nine or fewer.
inline constexpr Rgb8 kHintText = {200, 200, 200};
// Why something went wrong: reasons, the live check's lines, notices.
inline constexpr Rgb8 kReasonText = {255, 190, 90};
// A colour painted more than nine times.
inline constexpr Rgb8 kTooManyText = {255, 176, 176};

// The relative luminance of a colour (sRGB, 0 for black to 1 for white).
inline double relative_luminance(Rgb8 c) {
  auto linear = [](uint8_t v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

// The contrast ratio of two colours, 1 to 21.
inline double contrast_ratio(Rgb8 a, Rgb8 b) {
  const double la = relative_luminance(a), lb = relative_luminance(b);
  return (std::fmax(la, lb) + 0.05) / (std::fmin(la, lb) + 0.05);
}

#endif  // QUORVEL_EDITOR_UI_COLOURS_H
