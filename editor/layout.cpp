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
  for (int i = 0; i < 5; ++i) layout.tools[i] = {440 + 112 * i, screen_height - 78, 102, 32};
  layout.keys_hint_y = screen_height - 40;
  // Narrower than the six so that it, and the ring of its selection, end before the field.
  layout.grey_swatch = {408, screen_height - 120, 28, 50};
  for (int i = 0; i < 9; ++i) {
    const int row = i < 5 ? 0 : 1, column = i < 5 ? i : i - 5;
    layout.mask_buttons[i] = {250 + 96 * column, 8 + 30 * row, 92, 24};
  }
  for (int i = 0; i < 10; ++i) {
    const int column = i / Layout::kListRows, row = i % Layout::kListRows;
    layout.list_rows[i] = {layout.check_x + 470 * column, layout.check_y + 19 * row, 466, 19};
  }
  return layout;
}

int list_row_at(const Layout& layout, int rows_shown, float x, float y) {
  for (int i = 0; i < rows_shown && i < static_cast<int>(layout.list_rows.size()); ++i) {
    if (contains(layout.list_rows[i], x, y)) return i;
  }
  return -1;
}

GridCell grid_cell_of(int facelet) {
  for (int g = 0; g < 6; ++g) {
    // The search goes by face, so the order of kFaceGrids is free: facelet 31 is cell 4 of face 3.
    if (kFaceGrids[g].face == facelet / 9) return {g, facelet % 9};
  }
  return {0, 0};
}
