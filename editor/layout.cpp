/*
 * Places the editor's controls: grids and play buttons at fixed positions, palette, field and
 * tools measured up from the window's bottom edge.
 */
#include "layout.h"

Layout make_layout(int screen_height) {
  Layout layout;
  layout.palette_label_y = screen_height - 150;
  for (int k = 0; k < 6; ++k) layout.swatches[k] = {50 + 60 * k, screen_height - 120, 50, 50};
  layout.palette_letter_y = screen_height - 50;
  for (const FaceGrid& grid : kFaceGrids) {
    for (int cell = 0; cell < 9; ++cell) {
      layout.cells[9 * grid.face + cell] = {grid.x + kCellPitch * (cell % 3),
                                            grid.y + kCellPitch * (cell / 3), kCellSize, kCellSize};
    }
  }
  for (int i = 0; i < kPlayButtonCount; ++i) layout.play_buttons[i] = {770 + 45 * i, 266, 40, 28};
  layout.count_y = screen_height - 25;
  // The field and the tools stand level with the palette row, so they follow the screen height
  // as it does.
  layout.field_label_y = screen_height - 150;
  layout.field = {440, screen_height - 124, 550, 32};
  // The fifth tool ends at 440 + 448 + 102 = 990, level with the field's right edge.
  for (int i = 0; i < 5; ++i) layout.tools[i] = {440 + 112 * i, screen_height - 78, 102, 32};
  layout.keys_hint_y = screen_height - 40;
  return layout;
}

GridCell grid_cell_of(int facelet) {
  for (int g = 0; g < 6; ++g) {
    // The search goes by face, so the order of kFaceGrids is free: facelet 31 is cell 4 of face 3.
    if (kFaceGrids[g].face == facelet / 9) return {g, facelet % 9};
  }
  return {0, 0};
}
