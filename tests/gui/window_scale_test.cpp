// How the frame fits windows of every size, and the size the window opens at on a screen.
#include "window_scale.h"

#include <gtest/gtest.h>

namespace {

// The scale is the smaller of width / 1000 and height / 900, and what is left over is split evenly
// into bars. For 1920 x 1053 that is min(1.92, 1.17) = 1.17, so the frame is 1170 wide and starts
// at (1920 - 1170) / 2 = 375.
TEST(WindowScale, TheFrameFitsEveryWindowCentredAndWhole) {
  struct Case {
    const char* label;
    int width, height;
    float scale;
    int left, top;
  };
  const Case cases[] = {
      {"the frame's own size: pixel for pixel", 1000, 900, 1.0f, 0, 0},
      {"twice as large (a dense screen)", 2000, 1800, 2.0f, 0, 0},
      {"wider: bars left and right", 1280, 900, 1.0f, 140, 0},
      {"taller: bars above and below", 1000, 1100, 1.0f, 0, 100},
      {"a 1024 x 700 screen's window", 724, 652, 0.724f, 0, 0},
      {"maximised on 1920 x 1080", 1920, 1053, 1.17f, 375, 0},
      {"minimised (empty)", 0, 0, 1.0f, 0, 0},
  };
  for (const Case& c : cases) {
    const FrameFit fit = fit_frame(c.width, c.height);
    // The tolerance must stay this tight: for 724 x 652 the two candidate scales, 0.724 and
    // 0.7244, differ by only 0.0004.
    EXPECT_NEAR(fit.scale, c.scale, 1e-4) << c.label;
    EXPECT_EQ(fit.left, c.left) << c.label;
    EXPECT_EQ(fit.top, c.top) << c.label;
    // An empty window keeps scale 1, so a frame of full size could not pass the checks below.
    if (c.width == 0) continue;
    // The whole frame lies in the window.
    EXPECT_LE(static_cast<float>(fit.left) + fit.scale * kWindowWidth,
              static_cast<float>(c.width) + 1e-3f)
        << c.label;
    EXPECT_LE(static_cast<float>(fit.top) + fit.scale * kWindowHeight,
              static_cast<float>(c.height) + 1e-3f)
        << c.label;
  }
}

// A pointer over a drawn element hits that element: the window pixel of a frame point maps back
// to the frame point, for a swatch, a sticker cell and the Solve button.
TEST(WindowScale, WindowPixelsMapBackToTheFramePointsDrawnThere) {
  const Layout layout = make_layout(kWindowHeight);
  const Box targets[] = {layout.swatches[3], layout.cells[40], layout.solve_button,
                         layout.tools[kRedoButton]};
  for (const auto& [width, height] :
       {std::pair{724, 652}, std::pair{1280, 900}, std::pair{2000, 1800}, std::pair{1000, 900}}) {
    const FrameFit fit = fit_frame(width, height);
    for (const Box& b : targets) {
      const float cx = static_cast<float>(b.x) + static_cast<float>(b.w) / 2;
      const float cy = static_cast<float>(b.y) + static_cast<float>(b.h) / 2;
      // The forward mapping is written out here so that to_frame() is checked against it. In a
      // 1280 x 900 window, frame x 500 is drawn at 140 + 500 = 640 and must come back as 500.
      const float wx = static_cast<float>(fit.left) + fit.scale * cx;
      const float wy = static_cast<float>(fit.top) + fit.scale * cy;
      const FramePoint p = to_frame(fit, wx, wy);
      EXPECT_TRUE(contains(b, p.x, p.y)) << width << "x" << height;
      // Hitting the box alone would let an error of almost half its size through.
      EXPECT_NEAR(p.x, cx, 1e-3);
      EXPECT_NEAR(p.y, cy, 1e-3);
    }
  }
}

TEST(WindowScale, TheWindowOpensAtASizeThatFitsTheWorkArea) {
  struct Case {
    const char* label;
    WorkArea area;
    int width, height;
  };
  // Where height is the limit, the expected one is 48 less than the area's, and the width follows
  // from it, rounded down: 900 - 48 = 852, and 852 / 900 * 1000 = 946.
  const Case cases[] = {
      {"room enough: the frame's own size", {0, 0, 1280, 1024, 1.0f}, 1000, 900},
      {"1024 x 700: smaller, same shape", {0, 0, 1024, 700, 1.0f}, 724, 652},
      {"1366 x 768 laptop with a panel", {0, 27, 1366, 741, 1.0f}, 770, 693},
      {"1280 x 900: the title bar needs room too", {0, 0, 1280, 900, 1.0f}, 946, 852},
      {"a dense screen with room: twice the size", {0, 0, 3840, 2160, 2.0f}, 2000, 1800},
      {"a dense screen without: as large as fits", {0, 0, 2560, 1440, 2.0f}, 1546, 1392},
      {"unknown work area", {0, 0, 0, 0, 1.0f}, 1000, 900},
      {"a tiny screen: not below the smallest scale", {0, 0, 320, 240, 1.0f}, 400, 360},
  };
  for (const Case& c : cases) {
    const WindowSize size = opening_size(c.area);
    EXPECT_EQ(size.width, c.width) << c.label;
    EXPECT_EQ(size.height, c.height) << c.label;
    // An unknown area has no bounds to check, and the 400 x 360 minimum is larger than the 320 x
    // 240 screen, so no position could hold it.
    if (c.area.width == 0 || c.width == 400) continue;
    // Placed with its decorations inside the work area.
    const WindowPosition at = opening_position(c.area, size);
    EXPECT_GE(at.x, c.area.x) << c.label;
    // The area need not start at 0: below the laptop's panel, y must be at least 27.
    EXPECT_GE(at.y, c.area.y) << c.label;
    EXPECT_LE(at.x + size.width + kDecorationWidth, c.area.x + c.area.width) << c.label;
    EXPECT_LE(at.y + size.height + kDecorationHeight, c.area.y + c.area.height) << c.label;
  }
}

}  // namespace
