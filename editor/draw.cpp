#include "draw.h"

#include <quorvel/tables.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "answer_line.h"
#include "cube_view.h"
#include "hidden_view.h"
#include "raylib.h"
#include "ui_colours.h"
#include "ui_font.h"

namespace {

constexpr Color kBackground = {80, 80, 80, 255};
constexpr Color kButtonFill = {200, 200, 200, 255};
constexpr Color kButtonHover = {228, 228, 228, 255};
constexpr Color kButtonPressed = {160, 160, 160, 255};
constexpr Color kResultColor = {0, 228, 48, 255};
// The palette's colours, in palette order.
constexpr std::array<Color, kPaletteSize> kSwatches = [] {
  std::array<Color, kPaletteSize> swatches{};
  for (int k = 0; k < kPaletteSize; ++k) {
    const auto& c = kPalette[k].colour;
    swatches[k] = Color{c.r, c.g, c.b, c.a};
  }
  return swatches;
}();

constexpr Color colour_of(Rgb8 c) {
  return Color{c.r, c.g, c.b, 255};
}

// Hints: small, light grey, out of the way of the names and grids.
constexpr Color kHintColor = colour_of(kHintText);
// The move just made in the solution line stands on this ground.
constexpr Color kHighlight = {30, 30, 30, 255};
constexpr Color kCaptionColor = BLACK;
constexpr Color kDimCaption = {120, 120, 120, 255};
// Why the solver refused a cube, one line under the result, and the live check's lines.
constexpr Color kReasonColor = colour_of(kReasonText);
// A colour painted more than nine times, and the marks on stickers at fault.
constexpr Color kTooManyColor = colour_of(kTooManyText);
constexpr Color kMarkColor = {0, 0, 0, 255};
constexpr Color kMarkHalo = {255, 255, 255, 255};
constexpr Color kFieldFill = {60, 60, 60, 255};
constexpr Color kFieldFrame = {170, 170, 170, 255};

Rectangle rect(Box b) {
  return {static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.w),
          static_cast<float>(b.h)};
}

// Text in the text size when it fits the window's width from x, else in the small one.
void draw_fitting_text(const std::string& text, int x, int y, Color colour) {
  const int size = measure_ui_text(text, kUiText) <= kWindowWidth - x - 10 ? kUiText : kUiSmall;
  draw_ui_text(text, x, y, size, colour);
}

// Whether the pointer is over b, and whether the left button is held there (the mouse is read in
// the frame's coordinates).
bool hovered(Box b) {
  const Vector2 m = GetMousePosition();
  return contains(b, m.x, m.y);
}
bool held(Box b) {
  return hovered(b) && IsMouseButtonDown(MOUSE_BUTTON_LEFT);
}

// A button: lighter under the pointer, darker and its caption a pixel lower while pressed; a
// button with nothing to do is drawn dim and does neither.
void draw_button(Box b, const char* caption, bool enabled = true) {
  const bool over = enabled && hovered(b), down = enabled && held(b);
  DrawRectangleRec(rect(b), down ? kButtonPressed : over ? kButtonHover : kButtonFill);
  DrawRectangleLinesEx(rect(b), 2.0f, BLACK);
  const int width = measure_ui_text(caption, kUiText);
  draw_ui_text(caption, b.x + (b.w - width) / 2, b.y + (b.h - kUiText) / 2 - 1 + (down ? 1 : 0),
               kUiText, enabled ? kCaptionColor : kDimCaption);
}

// A ring around b, outside it (where the frame draws nothing): the selected colour, and the
// Solve button under the pointer.
void draw_ring(Box b, int gap, float thickness, Color colour) {
  const int out = gap + static_cast<int>(thickness);
  DrawRectangleLinesEx(rect({b.x - out, b.y - out, b.w + 2 * out, b.h + 2 * out}), thickness,
                       colour);
}

// A ring inside a cell's frame, white around black so it shows on every colour; the middle of
// the cell keeps showing its colour.
void draw_mark(Box c) {
  DrawRectangleLinesEx(rect({c.x + 3, c.y + 3, c.w - 6, c.h - 6}), 3.0f, kMarkHalo);
  DrawRectangleLinesEx(rect({c.x + 6, c.y + 6, c.w - 12, c.h - 12}), 3.0f, kMarkColor);
}

// "top: Back" above the right end of a grid, and "left: Left" turned to read upwards along the
// left side of the grid, centred on it. Both sit in the empty strips around the grids.
void draw_neighbour_hints(const FaceGrid& grid) {
  const std::string top = std::string("top: ") + grid.top_neighbour;
  draw_ui_text(top, grid.x + kGridSize - measure_ui_text(top, kUiSmall), grid.y - kUiSmall - 3,
               kUiSmall, kHintColor);
  const std::string left = std::string("left: ") + grid.left_neighbour;
  draw_ui_text_up(left, grid.x - kUiSmall - 3,
                  grid.y + kGridSize / 2 + measure_ui_text(left, kUiSmall) / 2, kUiSmall,
                  kHintColor);
}

}  // namespace

void draw_palette(const EditorState& state, const Layout& layout) {
  DrawText("Palette:", 50, layout.palette_label_y, kFontSize, WHITE);
  for (int k = 0; k < kPaletteSize; ++k) {
    const Box s = layout.swatches[k];
    DrawRectangle(s.x, s.y, s.w, s.h, kSwatches[k]);
    if (k == state.selected) {
      DrawRectangleLines(s.x, s.y, s.w, s.h, BLACK);
      draw_ring(s, 2, 3.0f, WHITE);
    }
    DrawText(TextFormat("%c", kPalette[k].letter), s.x + 15, layout.palette_letter_y, kFontSize,
             WHITE);
  }
  draw_colour_counts(state, layout);
}

void draw_colour_counts(const EditorState& state, const Layout& layout) {
  for (int k = 0; k < kPaletteSize; ++k) {
    const int count = state.diagnosis.counts[k];
    if (count == 0) continue;
    draw_ui_text(std::to_string(count), layout.swatches[k].x + 15, layout.count_y, kUiText,
                 count > 9 ? kTooManyColor : kHintColor);
  }
}

void draw_grids(const EditorState& state, const Layout& layout) {
  const Stickers shown = shown_stickers(state);
  for (const FaceGrid& grid : kFaceGrids) {
    DrawText(grid.name, grid.x, grid.y - 30, kFontSize, WHITE);
    draw_neighbour_hints(grid);
    for (int cell = 0; cell < 9; ++cell) {
      const int facelet = 9 * grid.face + cell;
      const Box c = layout.cells[facelet];
      const int k = shown[facelet];
      // An unpainted cell shows the background inside its outline.
      if (k >= 0 && k < kPaletteSize) DrawRectangle(c.x, c.y, c.w, c.h, kSwatches[k]);
      DrawRectangleLines(c.x, c.y, c.w, c.h, BLACK);
      if (state.diagnosis.marked[facelet]) draw_mark(c);
    }
  }
}

void draw_solve_button(const Layout& layout) {
  DrawRectangleRec(rect(layout.solve_button), kButtonFill);
  DrawRectangleLinesEx(rect(layout.solve_button), 2.0f, BLACK);
  DrawText("Solve Cube", layout.solve_caption_x, layout.solve_caption_y, kFontSize, BLACK);
  // Its own pixels stay as they are; under the pointer a ring shows round it, thicker while
  // pressed.
  if (held(layout.solve_button)) {
    draw_ring(layout.solve_button, 1, 4.0f, WHITE);
  } else if (hovered(layout.solve_button)) {
    draw_ring(layout.solve_button, 2, 2.0f, WHITE);
  }
}

void draw_result(const EditorState& state, const Layout& layout) {
  DrawText("Solution:", layout.text_x, layout.result_label_y, kFontSize, WHITE);
  if (playback::in_playback(state.player)) {
    // The move just made, on a dark ground behind its letters.
    const playback::Step& step = state.player.steps[state.player.step - 1];
    const Box b = answer_move_box(state.result, step, layout.text_x, layout.result_y);
    DrawRectangle(b.x, b.y, b.w, b.h, kHighlight);
  }
  DrawText(state.result.c_str(), layout.text_x, layout.result_y, kFontSize, kResultColor);
  // A long explanation drops to the small font rather than run off the window.
  if (!state.reason.empty()) {
    draw_fitting_text(state.reason, layout.text_x, layout.reason_y, kReasonColor);
  }
  // An answer to an earlier painting keeps its place and colour; the line under it, empty beside
  // an answer, says so.
  if (state.answer_outdated) {
    draw_fitting_text(kOutdatedAnswerNote, layout.text_x, layout.reason_y, kHintColor);
  }
}

void draw_playback(const EditorState& state, const Layout& layout) {
  const playback::Player& player = state.player;
  const bool playable = !player.steps.empty();
  const char* captions[kPlayButtonCount] = {"|<", "<", "", ">", ">|"};
  for (int i = 0; i < kPlayButtonCount; ++i) {
    draw_button(layout.play_buttons[i], captions[i], playable);
  }
  // Play is a triangle, pause two bars.
  const Box play = layout.play_buttons[2];
  const Color icon = playable ? kCaptionColor : kDimCaption;
  const float cx = static_cast<float>(play.x) + static_cast<float>(play.w) / 2.0f;
  const float cy = static_cast<float>(play.y) + static_cast<float>(play.h) / 2.0f;
  if (player.playing) {
    DrawRectangle(static_cast<int>(cx) - 6, static_cast<int>(cy) - 7, 4, 14, icon);
    DrawRectangle(static_cast<int>(cx) + 2, static_cast<int>(cy) - 7, 4, 14, icon);
  } else {
    DrawTriangle(Vector2{cx - 5, cy - 8}, Vector2{cx - 5, cy + 8}, Vector2{cx + 8, cy}, icon);
  }
  draw_ui_text("right-drag: turn, double-click: reset", layout.cube_view.x, layout.view_hint_y - 2,
               kUiSmall, kHintColor);
  if (!playable) return;

  const int total = static_cast<int>(player.steps.size());
  draw_ui_text(playback::counter_text(player.step, total), layout.counter_x, layout.counter_y,
               kUiText, WHITE);
  if (player.step == 0) {
    draw_ui_text("Right: one move, Left: back, Space: play, Home / End: painted / solved cube",
                 layout.words_x, layout.words_y, kUiText, kHintColor);
    return;
  }
  const int move = player.steps[player.step - 1].move;
  draw_ui_text(describe_move(move), layout.words_x, layout.words_y, kUiText, WHITE);
  // The grid of the turning face shows which way it turns.
  for (const FaceGrid& grid : kFaceGrids) {
    if (grid.face != move_face(move)) continue;
    const float half = kGridSize / 2.0f;
    draw_turn_arrow(Vector2{static_cast<float>(grid.x) + half, static_cast<float>(grid.y) + half},
                    move);
  }
}

void draw_shorter(const EditorState& state, const Layout& layout) {
  draw_button(layout.shorter_button, state.shorter_running ? "Stop" : "Shorter",
              shorter_available(state));
  // The status belongs to the answer's painting: hidden while another painting is shown.
  if (!state.shorter_status.empty() && !state.answer_outdated) {
    draw_fitting_text(state.shorter_status, layout.shorter_status_x, layout.shorter_status_y,
                      WHITE);
  }
  // The large table: a small button offering its build, then the build's progress.
  if (state.table_offer || state.table_building) {
    const Box b = layout.table_offer;
    DrawRectangleRec(rect(b), kButtonFill);
    DrawRectangleLinesEx(rect(b), 1.0f, BLACK);
    // Beside a running proof the build gets about half of the processors.
    const int build_seconds =
        optimal_table::typical_build_seconds() * (state.shorter_running ? 2 : 1);
    const std::string caption = state.table_building
                                    ? kStopTableBuildCaption
                                    : table_offer_text(optimal_table::bytes(), build_seconds);
    draw_ui_text(caption, b.x + 5, b.y + (b.h - kUiSmall) / 2 - 1, kUiSmall, kCaptionColor);
  }
  if (!state.table_status.empty()) {
    draw_ui_text(state.table_status, layout.table_status_x, layout.table_status_y, kUiSmall, WHITE);
  }
}

void render_cube(const EditorState& state, RenderTexture2D target) {
  render_cube_view(target, state.orbit, shown_stickers(state), state.player.turn, kSwatches.data(),
                   kBackground);
}

void draw_cube_view(const Layout& layout, RenderTexture2D target) {
  const Box v = layout.cube_view;
  const auto size = static_cast<float>(target.texture.width);
  // Render textures are stored upside down.
  if (target.texture.width == v.w) {
    DrawTextureRec(target.texture,
                   Rectangle{0, 0, static_cast<float>(v.w), -static_cast<float>(v.h)},
                   Vector2{static_cast<float>(v.x), static_cast<float>(v.y)}, WHITE);
  } else {
    DrawTexturePro(target.texture, Rectangle{0, 0, size, -size}, rect(v), Vector2{0, 0}, 0.0f,
                   WHITE);
  }
}

// Left of the grids: the faces the 3D view hides, and the speed of its turns.
void draw_hidden_faces_and_speed(const EditorState& state, const Layout& layout) {
  draw_hidden_view(layout);
  const Box v = layout.hidden_view;
  draw_ui_text("seen from below:", v.x, layout.hidden_caption_y, kUiSmall, kHintColor);
  draw_ui_text("Left, Back, Down", v.x, layout.hidden_caption_y + 16, kUiSmall, kHintColor);
  draw_ui_text("turn speed (- / +):", v.x, layout.speed_label_y, kUiSmall, kHintColor);
  const int slowest = 0, fastest = playback::kTurnSpeedCount - 1;
  draw_button(layout.slower_button, "-", state.player.speed != slowest);
  draw_button(layout.faster_button, "+", state.player.speed != fastest);
  const std::string speed = playback::turn_speed_text(state.player);
  const int left = layout.slower_button.x + layout.slower_button.w;
  const int room = layout.faster_button.x - left;
  DrawText(speed.c_str(), left + (room - MeasureText(speed.c_str(), kFontSize)) / 2,
           layout.speed_text_y, kFontSize, WHITE);
}

void draw_solving(const EditorState& state, const Layout& layout) {
  if (!state.solving) return;
  const int seconds = static_cast<int>(state.now - state.solving->started);
  draw_ui_text(TextFormat("Solving... %d s", seconds), layout.solving_x, layout.solving_y, kUiText,
               WHITE);
  draw_button(layout.cancel_button, "Cancel");
}

void draw_check(const EditorState& state, const Layout& layout) {
  int line = 0;
  const int width = kWindowWidth - layout.check_x - 10;
  const int bottom = layout.check_y + Layout::kCheckLines * layout.check_pitch;
  auto say = [&](const std::string& text, Color colour) {
    if (line >= Layout::kCheckLines) return;
    const int y = layout.check_y + line * layout.check_pitch;
    if (measure_ui_text(text, kUiSmall) <= width) {
      draw_fitting_text(text, layout.check_x, y, colour);
      ++line;
      return;
    }
    // Too wide even in the small size: rows of the small size, as far down as the lines go.
    const std::vector<std::string> rows = wrap_ui_text(text, width, kUiSmall);
    const int row_pitch = kUiSmall + 3;
    int row_y = y;
    for (const std::string& row : rows) {
      if (row_y + kUiSmall > bottom) break;
      draw_ui_text(row, layout.check_x, row_y, kUiSmall, colour);
      row_y += row_pitch;
    }
    line += (row_y - y + layout.check_pitch - 1) / layout.check_pitch;
  };
  if (!state.notice.empty()) say(state.notice, kReasonColor);
  if (const std::string offer = held_shorter_offer(state); !offer.empty()) {
    say(offer, kResultColor);
  }
  if (state.diagnosis.solved_cube) {
    say("Already solved: the painting shows the solved cube.", kResultColor);
  }
  for (const std::string& text : state.diagnosis.lines) say(text, kReasonColor);
}

void draw_tools(const EditorState& state, const Layout& layout) {
  draw_ui_text("Scramble (Tab, then Enter):", layout.field.x, layout.field_label_y, kUiText, WHITE);
  const Box f = layout.field;
  DrawRectangle(f.x, f.y, f.w, f.h, kFieldFill);
  DrawRectangleLinesEx(rect(f), 2.0f, state.field_focused ? WHITE : kFieldFrame);
  // The end of a long text stays in view. No character is narrower than 4 pixels, so the last
  // 160 characters are more than the field shows.
  const size_t tail = std::min<size_t>(state.field_text.size(), 160);
  std::string shown =
      state.field_text.substr(state.field_text.size() - tail) + (state.field_focused ? "_" : "");
  while (!shown.empty() && measure_ui_text(shown, kUiText) > f.w - 16) shown.erase(0, 1);
  draw_ui_text(shown, f.x + 8, f.y + (f.h - kUiText) / 2 - 1, kUiText, WHITE);
  for (int i = 0; i < 5; ++i) {
    const bool enabled =
        (i != kUndoButton || !state.undo.empty()) && (i != kRedoButton || !state.redo.empty());
    draw_button(layout.tools[i], kToolCaptions[i], enabled);
  }
  draw_ui_text("Keys: 1-6 or W Y R O G B pick a colour, Enter solves, Esc cancels a solve", f.x,
               layout.keys_hint_y - 3, kUiSmall, kHintColor);
  draw_ui_text("Ctrl+Z undo, Ctrl+Y or Ctrl+Shift+Z redo, Ctrl+N new, Ctrl+R random, Ctrl+V paste",
               f.x, layout.keys_hint_y + 14, kUiSmall, kHintColor);
}

void draw_copy(const EditorState& state, const Layout& layout) {
  draw_button(layout.copy_answer, "Copy answer", !state.answered_facelets.empty());
  draw_button(
      layout.copy_painting, "Copy cube",
      std::find(state.stickers.begin(), state.stickers.end(), kUnpainted) == state.stickers.end());
  if (state.now < state.copied_until) {
    draw_ui_text(state.copied, layout.copied_x, layout.copied_y, kUiText, WHITE);
  }
}

void draw_tables_note(const EditorState& state, const Layout& layout) {
  if (!state.speed_tables_building) return;
  draw_ui_text("building speed tables (first run)...", layout.tables_note_x,
               layout.tables_note_y - 2, kUiSmall, kHintColor);
}

void draw_frame(const EditorState& state, const Layout& layout, RenderTexture2D cube_view,
                const FrameFit& fit) {
  render_cube(state, cube_view);
  render_hidden_view(state, layout, kSwatches.data(), kBackground);
  ClearBackground(kBackground);
  // The frame's own size draws untransformed; any other is scaled and centred.
  const bool scaled = fit.scale != 1.0f || fit.left != 0 || fit.top != 0;
  set_ui_font_scale(fit.scale);
  if (scaled) {
    Camera2D camera{};
    camera.offset = Vector2{static_cast<float>(fit.left), static_cast<float>(fit.top)};
    camera.zoom = fit.scale;
    BeginMode2D(camera);
  }
  draw_palette(state, layout);
  draw_grids(state, layout);
  draw_solve_button(layout);
  draw_result(state, layout);
  draw_playback(state, layout);
  draw_shorter(state, layout);
  draw_cube_view(layout, cube_view);
  draw_hidden_faces_and_speed(state, layout);
  draw_solving(state, layout);
  draw_check(state, layout);
  draw_tools(state, layout);
  draw_copy(state, layout);
  draw_tables_note(state, layout);
  if (scaled) EndMode2D();
}
