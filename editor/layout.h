// Where everything in the window is: one table of rectangles used both to draw and to hit-test,
// so an element cannot be drawn in one place and clicked in another.
#ifndef QUORVEL_EDITOR_LAYOUT_H
#define QUORVEL_EDITOR_LAYOUT_H

#include <array>

inline constexpr int kWindowWidth = 1000;
inline constexpr int kWindowHeight = 900;
inline constexpr int kFontSize = 20;

// A rectangle in window pixels, origin at the top left.
struct Box {
  int x = 0, y = 0, w = 0, h = 0;
};

// True when the point lies inside b (left and top edges included, right and bottom excluded).
constexpr bool contains(Box b, float x, float y) {
  return x >= static_cast<float>(b.x) && x < static_cast<float>(b.x + b.w) &&
         y >= static_cast<float>(b.y) && y < static_cast<float>(b.y + b.h);
}

// One grid of the window: its name, the top-left corner of its cells, the face (0..5 for U, R,
// F, D, L, B) whose nine facelets it shows, and the faces bordering its top row and its left
// column as the cube is held for the facelet layout.
struct FaceGrid {
  const char* name;
  int x, y;
  int face;
  const char* top_neighbour;
  const char* left_neighbour;
};

// The grids in the order the window lists them.
inline constexpr FaceGrid kFaceGrids[6] = {
    {"Left", 200, 100, 4, "Up", "Back"},   {"Up", 400, 100, 0, "Back", "Left"},
    {"Right", 600, 100, 1, "Up", "Front"}, {"Back", 200, 300, 5, "Up", "Right"},
    {"Front", 400, 300, 2, "Up", "Left"},  {"Down", 600, 300, 3, "Front", "Left"},
};

inline constexpr int kCellPitch = 50;  // cells are 48 pixels wide with a 2-pixel gap
inline constexpr int kCellSize = 48;
inline constexpr int kGridSize = 2 * kCellPitch + kCellSize;

// The rectangles of one frame. The palette row follows the screen height; everything else
// stands at fixed positions.
struct Layout {
  int palette_label_y = 0;
  std::array<Box, 6> swatches{};  // palette order
  int palette_letter_y = 0;
  std::array<Box, 54> cells{};  // by facelet number U1..B9
  Box solve_button{100, 500, 150, 50};
  int solve_caption_x = 118, solve_caption_y = 515;
  int text_x = 120;  // result label, result text and the reason line
  int result_label_y = 570;
  int result_y = 590;
  int reason_y = 615;

  // Playback and the 3D cube: a column right of the grids, and the row under them. Nothing of
  // this lies in the band of the solution line (y 565 to 640).
  Box cube_view{770, 40, 220, 220};
  std::array<Box, 5> play_buttons{};  // Home, Back, Play/Pause, Forward, End
  int view_hint_y = 302;
  Box shorter_button{770, 330, 110, 34};
  int shorter_status_x = 770, shorter_status_y = 374;
  // Under the status: the offer to build the large table, and how its build goes.
  Box table_offer{770, 400, 220, 20};
  int table_status_x = 770, table_status_y = 426;
  int words_x = 40, words_y = 462;       // the current move in plain words
  int counter_x = 270, counter_y = 540;  // "12 / 20", just above "Solution:"
  // A running solve: "Solving... 3 s" beside the Solve button, and its Cancel button.
  int solving_x = 270, solving_y = 515;
  Box cancel_button{420, 507, 100, 36};
  // The live check's lines (and the one-line notice of a paste) under the solution line.
  int check_x = 50, check_y = 648, check_pitch = 24;
  static constexpr int kCheckLines = 4;
  // Colour counts, one under each palette letter.
  int count_y = 0;
  // The scramble field and the tool buttons, right of the palette.
  int field_label_y = 0;
  Box field{};
  std::array<Box, 5> tools{};  // in ToolButton order
  int keys_hint_y = 0;
  // While the speed tables are being built: a small note in the top left corner.
  int tables_note_x = 8, tables_note_y = 8;
  // Left of the grids: the hidden faces' view with its caption, and the turn speed control (a
  // slower and a faster button, the time of a quarter turn between them).
  Box hidden_view{12, 90, 170, 170};
  int hidden_caption_y = 264;
  int speed_label_y = 300;
  Box slower_button{12, 316, 36, 28};
  Box faster_button{146, 316, 36, 28};
  int speed_text_y = 320;
  // Ctrl+C and Ctrl+Shift+C as buttons, right of the move in words, and the line saying what a
  // copy took.
  Box copy_answer{770, 488, 105, 30};
  Box copy_painting{880, 488, 110, 30};
  int copied_x = 770, copied_y = 524;
};

// The tool buttons, in the order of Layout::tools.
enum ToolButton { kUndoButton, kRedoButton, kNewButton, kRandomButton, kPasteButton };
inline constexpr const char* kToolCaptions[5] = {"Undo", "Redo", "New", "Random", "Paste"};

Layout make_layout(int screen_height);

// The playback command of each play button, in the order of Layout::play_buttons.
inline constexpr int kPlayButtonCount = 5;

// The grid (index into kFaceGrids) and cell (0..8, row by row) showing a facelet.
struct GridCell {
  int grid, cell;
};
GridCell grid_cell_of(int facelet);

#endif  // QUORVEL_EDITOR_LAYOUT_H
