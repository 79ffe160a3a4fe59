/*
 * Works out how the frame is scaled and centred in a window, and the size and place the window
 * opens with. Nothing is stored: each result depends on the arguments alone. Mouse points must be
 * mapped with the same fit the frame is drawn with, since to_frame undoes exactly that scale and
 * offset.
 */
#include "window_scale.h"

#include <algorithm>
#include <cmath>

FrameFit fit_frame(int width, int height) {
  // A scale of zero must not get out, because to_frame divides by it.
  if (width <= 0 || height <= 0 || (width == kWindowWidth && height == kWindowHeight)) return {};
  const float scale = std::min(static_cast<float>(width) / kWindowWidth,
                               static_cast<float>(height) / kWindowHeight);
  FrameFit fit;
  fit.scale = scale;
  // Whole pixels, so that lines and text stand on the pixel grid as they do unscaled.
  fit.left = static_cast<int>(std::floor((static_cast<float>(width) - scale * kWindowWidth) / 2));
  fit.top = static_cast<int>(std::floor((static_cast<float>(height) - scale * kWindowHeight) / 2));
  return fit;
}

FramePoint to_frame(const FrameFit& fit, float window_x, float window_y) {
  // Points in the margins are not clamped: they come out negative or beyond the frame's size.
  return {(window_x - static_cast<float>(fit.left)) / fit.scale,
          (window_y - static_cast<float>(fit.top)) / fit.scale};
}

WindowSize opening_size(const WorkArea& area) {
  float scale = area.scale > 0.0f ? area.scale : 1.0f;
  if (area.width > 0 && area.height > 0) {
    const float room_x = static_cast<float>(area.width - kDecorationWidth) / kWindowWidth;
    const float room_y = static_cast<float>(area.height - kDecorationHeight) / kWindowHeight;
    scale = std::min({scale, room_x, room_y});
  }
  // Applied after the fit, so on a very small work area the window may be larger than its room.
  scale = std::max(scale, kSmallestOpeningScale);
  // The frame's own size exactly, when that is what fits.
  if (std::abs(scale - 1.0f) < 1e-6f) return {kWindowWidth, kWindowHeight};
  return {static_cast<int>(std::floor(scale * kWindowWidth)),
          static_cast<int>(std::floor(scale * kWindowHeight))};
}

WindowPosition opening_position(const WorkArea& area, WindowSize size) {
  // A work area 1000 wide at x 100 puts a window 800 wide at 100 + (1000 - 800 - 16) / 2 = 192;
  // one too large starts at the area's corner.
  return {area.x + std::max(0, (area.width - size.width - kDecorationWidth) / 2),
          area.y + std::max(0, (area.height - size.height - kDecorationHeight) / 2)};
}
