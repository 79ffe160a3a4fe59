#include "draw.h"

#include <cstdio>

#include "raylib.h"

namespace {

constexpr Color kBackground = {80, 80, 80, 255};
constexpr Color kButtonFill = {200, 200, 200, 255};
constexpr Color kResultColor = {0, 228, 48, 255};
constexpr Color kPalette[kPaletteSize] = {
    {255, 255, 255, 255},  // white
    {253, 249, 0, 255},    // yellow
    {230, 41, 55, 255},    // red
    {255, 161, 0, 255},    // orange
    {0, 228, 48, 255},     // green
    {0, 121, 241, 255},    // blue
};

// Neighbour labels: small, grey, out of the way of the names and grids.
constexpr int kHintFontSize = 10;
constexpr Color kHintColor = {170, 170, 170, 255};
// Why the solver refused a fully painted cube, one line under the result.
constexpr Color kReasonColor = {255, 161, 0, 255};

Rectangle rect(Box b) {
  return {static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.w),
          static_cast<float>(b.h)};
}

// "top: Back" above the right end of a grid, and "left: Left" turned to read upwards along the
// left side of the grid, centred on it. Both sit in the empty strips around the grids.
void draw_neighbour_hints(const FaceGrid& grid) {
  const Font font = GetFontDefault();
  const float spacing = static_cast<float>(kHintFontSize) / 10.0f;

  char top[32];
  std::snprintf(top, sizeof top, "top: %s", grid.top_neighbour);
  const int top_width = MeasureText(top, kHintFontSize);
  DrawText(top, grid.x + kGridSize - top_width, grid.y - kHintFontSize - 4, kHintFontSize,
           kHintColor);

  char left[32];
  std::snprintf(left, sizeof left, "left: %s", grid.left_neighbour);
  const Vector2 size = MeasureTextEx(font, left, static_cast<float>(kHintFontSize), spacing);
  const Vector2 position = {static_cast<float>(grid.x - kHintFontSize - 4),
                            static_cast<float>(grid.y) + kGridSize / 2.0f + size.x / 2.0f};
  DrawTextPro(font, left, position, Vector2{0, 0}, -90.0f, static_cast<float>(kHintFontSize),
              spacing, kHintColor);
}

}  // namespace

void draw_palette(const EditorState& state, const Layout& layout) {
  DrawText("Palette:", 50, layout.palette_label_y, kFontSize, WHITE);
  for (int k = 0; k < kPaletteSize; ++k) {
    const Box s = layout.swatches[k];
    DrawRectangle(s.x, s.y, s.w, s.h, kPalette[k]);
    if (k == state.selected) DrawRectangleLines(s.x, s.y, s.w, s.h, BLACK);
    DrawText(TextFormat("%c", kPaletteLetters[k]), s.x + 15, layout.palette_letter_y, kFontSize,
             WHITE);
  }
}

void draw_grids(const EditorState& state, const Layout& layout) {
  for (const FaceGrid& grid : kFaceGrids) {
    DrawText(grid.name, grid.x, grid.y - 30, kFontSize, WHITE);
    draw_neighbour_hints(grid);
    for (int cell = 0; cell < 9; ++cell) {
      const int facelet = 9 * grid.face + cell;
      const Box c = layout.cells[facelet];
      const int k = state.stickers[facelet];
      // An unpainted cell shows the background inside its outline.
      if (k >= 0 && k < kPaletteSize) DrawRectangle(c.x, c.y, c.w, c.h, kPalette[k]);
      DrawRectangleLines(c.x, c.y, c.w, c.h, BLACK);
    }
  }
}

void draw_solve_button(const Layout& layout) {
  DrawRectangleRec(rect(layout.solve_button), kButtonFill);
  DrawRectangleLinesEx(rect(layout.solve_button), 2.0f, BLACK);
  DrawText("Solve Cube", layout.solve_caption_x, layout.solve_caption_y, kFontSize, BLACK);
}

void draw_result(const EditorState& state, const Layout& layout) {
  DrawText("Solution:", layout.text_x, layout.result_label_y, kFontSize, WHITE);
  DrawText(state.result.c_str(), layout.text_x, layout.result_y, kFontSize, kResultColor);
  if (!state.reason.empty()) {
    // A long explanation drops to the small font rather than run off the window.
    const int size =
        MeasureText(state.reason.c_str(), kFontSize) <= kWindowWidth - layout.text_x - 10
            ? kFontSize
            : kHintFontSize;
    DrawText(state.reason.c_str(), layout.text_x, layout.reason_y, size, kReasonColor);
  }
}

void draw_frame(const EditorState& state, const Layout& layout) {
  ClearBackground(kBackground);
  draw_palette(state, layout);
  draw_grids(state, layout);
  draw_solve_button(layout);
  draw_result(state, layout);
}
