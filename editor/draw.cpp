#include "draw.h"

#include <quorvel/tables.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "cube_view.h"
#include "raylib.h"

namespace {

constexpr Color kBackground = {80, 80, 80, 255};
constexpr Color kButtonFill = {200, 200, 200, 255};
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

// Neighbour labels: small, grey, out of the way of the names and grids.
constexpr int kHintFontSize = 10;
constexpr Color kHintColor = {170, 170, 170, 255};
// The move just made in the solution line stands on this ground.
constexpr Color kHighlight = {30, 30, 30, 255};
constexpr Color kCaptionColor = BLACK;
constexpr Color kDimCaption = {120, 120, 120, 255};
// Why the solver refused a fully painted cube, one line under the result.
constexpr Color kReasonColor = {255, 161, 0, 255};
// A colour painted more than nine times, and the marks on stickers at fault.
constexpr Color kTooManyColor = {255, 80, 80, 255};
constexpr Color kMarkColor = {0, 0, 0, 255};
constexpr Color kMarkHalo = {255, 255, 255, 255};
constexpr Color kFieldFill = {60, 60, 60, 255};
constexpr Color kFieldFrame = {170, 170, 170, 255};

Rectangle rect(Box b) {
  return {static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.w),
          static_cast<float>(b.h)};
}

// Text in the font size that fits the window's width from x, else in the small one.
void draw_fitting_text(const char* text, int x, int y, Color colour) {
  const int size =
      MeasureText(text, kFontSize) <= kWindowWidth - x - 10 ? kFontSize : kHintFontSize;
  DrawText(text, x, y, size, colour);
}

// The words of text in rows of at most width pixels in the small font, broken at blanks (a
// single word wider than that keeps a row of its own).
std::vector<std::string> wrap_words(const std::string& text, int width) {
  std::vector<std::string> rows;
  std::string row;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    start = end + 1;
    if (word.empty()) continue;
    const std::string longer = row.empty() ? word : row + " " + word;
    if (row.empty() || MeasureText(longer.c_str(), kHintFontSize) <= width) {
      row = longer;
    } else {
      rows.push_back(row);
      row = word;
    }
  }
  if (!row.empty()) rows.push_back(row);
  return rows;
}

void draw_button(Box b, const char* caption, bool enabled = true) {
  DrawRectangleRec(rect(b), kButtonFill);
  DrawRectangleLinesEx(rect(b), 2.0f, BLACK);
  const int width = MeasureText(caption, kFontSize);
  DrawText(caption, b.x + (b.w - width) / 2, b.y + (b.h - kFontSize) / 2, kFontSize,
           enabled ? kCaptionColor : kDimCaption);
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
    DrawRectangle(s.x, s.y, s.w, s.h, kSwatches[k]);
    if (k == state.selected) DrawRectangleLines(s.x, s.y, s.w, s.h, BLACK);
    DrawText(TextFormat("%c", kPalette[k].letter), s.x + 15, layout.palette_letter_y, kFontSize,
             WHITE);
  }
  draw_colour_counts(state, layout);
}

void draw_colour_counts(const EditorState& state, const Layout& layout) {
  for (int k = 0; k < kPaletteSize; ++k) {
    const int count = state.diagnosis.counts[k];
    if (count == 0) continue;
    DrawText(TextFormat("%d", count), layout.swatches[k].x + 15, layout.count_y, kFontSize,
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
}

void draw_result(const EditorState& state, const Layout& layout) {
  DrawText("Solution:", layout.text_x, layout.result_label_y, kFontSize, WHITE);
  if (playback::in_playback(state.player)) {
    // The move just made, on a dark ground behind its letters.
    const playback::Step& step = state.player.steps[state.player.step - 1];
    const std::string before = state.result.substr(0, step.offset);
    const std::string move = state.result.substr(step.offset, step.length);
    const int spacing = kFontSize / 10;
    const int x =
        layout.text_x + (before.empty() ? 0 : MeasureText(before.c_str(), kFontSize) + spacing);
    DrawRectangle(x - 3, layout.result_y - 2, MeasureText(move.c_str(), kFontSize) + 6,
                  kFontSize + 4, kHighlight);
  }
  DrawText(state.result.c_str(), layout.text_x, layout.result_y, kFontSize, kResultColor);
  // A long explanation drops to the small font rather than run off the window.
  if (!state.reason.empty()) {
    draw_fitting_text(state.reason.c_str(), layout.text_x, layout.reason_y, kReasonColor);
  }
  // An answer to an earlier painting keeps its place and colour; the line under it, empty beside
  // an answer, says so.
  if (state.answer_outdated) {
    DrawText(kOutdatedAnswerNote, layout.text_x, layout.reason_y, kFontSize, kHintColor);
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
  DrawText("right-drag: turn, double-click: reset", layout.cube_view.x, layout.view_hint_y,
           kHintFontSize, kHintColor);
  if (!playable) return;

  const int total = static_cast<int>(player.steps.size());
  DrawText(playback::counter_text(player.step, total).c_str(), layout.counter_x, layout.counter_y,
           kFontSize, WHITE);
  if (player.step == 0) {
    DrawText("Right: one move, Left: back, Space: play, Home / End: painted / solved cube",
             layout.words_x, layout.words_y, kFontSize, kHintColor);
    return;
  }
  const int move = player.steps[player.step - 1].move;
  DrawText(describe_move(move).c_str(), layout.words_x, layout.words_y, kFontSize, WHITE);
  // The grid of the turning face shows which way it turns.
  for (const FaceGrid& grid : kFaceGrids) {
    if (grid.face != move_face(move)) continue;
    const float half = kGridSize / 2.0f;
    draw_turn_arrow(Vector2{static_cast<float>(grid.x) + half, static_cast<float>(grid.y) + half},
                    move);
  }
}

void draw_shorter(const EditorState& state, const Layout& layout) {
  const bool available = state.shorter_running || !state.player.steps.empty();
  draw_button(layout.shorter_button, state.shorter_running ? "Stop" : "Shorter", available);
  if (!state.shorter_status.empty()) {
    draw_fitting_text(state.shorter_status.c_str(), layout.shorter_status_x,
                      layout.shorter_status_y, WHITE);
  }
  // The large table: a small button offering its build, then the build's progress.
  if (state.table_offer) {
    const Box b = layout.table_offer;
    DrawRectangleRec(rect(b), kButtonFill);
    DrawRectangleLinesEx(rect(b), 1.0f, BLACK);
    const std::string caption =
        table_offer_text(optimal_table::bytes(), optimal_table::typical_build_seconds());
    DrawText(caption.c_str(), b.x + 5, b.y + (b.h - kHintFontSize) / 2, kHintFontSize,
             kCaptionColor);
  }
  if (!state.table_status.empty()) {
    DrawText(state.table_status.c_str(), layout.table_status_x, layout.table_status_y,
             kHintFontSize, WHITE);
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

void draw_solving(const EditorState& state, const Layout& layout) {
  if (!state.solving) return;
  const int seconds = static_cast<int>(state.now - state.solving->started);
  DrawText(TextFormat("Solving... %d s", seconds), layout.solving_x, layout.solving_y, kFontSize,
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
    if (MeasureText(text.c_str(), kHintFontSize) <= width) {
      draw_fitting_text(text.c_str(), layout.check_x, y, colour);
      ++line;
      return;
    }
    // Too wide even in the small font: rows of the small font, two to a line's height, as far
    // down as the lines go.
    const std::vector<std::string> rows = wrap_words(text, width);
    const int row_pitch = layout.check_pitch / 2;
    for (size_t i = 0; i < rows.size(); ++i) {
      const int row_y = y + static_cast<int>(i) * row_pitch;
      if (row_y + kHintFontSize > bottom) break;
      DrawText(rows[i].c_str(), layout.check_x, row_y, kHintFontSize, colour);
    }
    line += static_cast<int>((rows.size() + 1) / 2);
  };
  if (!state.notice.empty()) say(state.notice, kReasonColor);
  if (state.diagnosis.solved_cube) {
    say("Already solved: the painting shows the solved cube.", kResultColor);
  }
  for (const std::string& text : state.diagnosis.lines) say(text, kReasonColor);
}

void draw_tools(const EditorState& state, const Layout& layout) {
  DrawText("Scramble (Tab, then Enter):", layout.field.x, layout.field_label_y, kFontSize, WHITE);
  const Box f = layout.field;
  DrawRectangle(f.x, f.y, f.w, f.h, kFieldFill);
  DrawRectangleLinesEx(rect(f), 2.0f, state.field_focused ? WHITE : kFieldFrame);
  // The end of a long text stays in view. No character is narrower than 4 pixels, so the last
  // 160 characters are more than the field shows.
  const size_t tail = std::min<size_t>(state.field_text.size(), 160);
  std::string shown =
      state.field_text.substr(state.field_text.size() - tail) + (state.field_focused ? "_" : "");
  while (!shown.empty() && MeasureText(shown.c_str(), kFontSize) > f.w - 16) shown.erase(0, 1);
  DrawText(shown.c_str(), f.x + 8, f.y + (f.h - kFontSize) / 2, kFontSize, WHITE);
  for (int i = 0; i < 5; ++i) draw_button(layout.tools[i], kToolCaptions[i]);
  DrawText("Keys: 1-6 or W Y R O G B pick a colour, Enter solves, Esc cancels a solve", f.x,
           layout.keys_hint_y, kHintFontSize, kHintColor);
  DrawText("Ctrl+Z undo, Ctrl+Y or Ctrl+Shift+Z redo, Ctrl+N new, Ctrl+R random, Ctrl+V paste", f.x,
           layout.keys_hint_y + 13, kHintFontSize, kHintColor);
}

void draw_tables_note(const EditorState& state, const Layout& layout) {
  if (!state.speed_tables_building) return;
  DrawText("building speed tables (first run)...", layout.tables_note_x, layout.tables_note_y,
           kHintFontSize, kHintColor);
}

void draw_frame(const EditorState& state, const Layout& layout, RenderTexture2D cube_view,
                const FrameFit& fit) {
  render_cube(state, cube_view);
  ClearBackground(kBackground);
  // The frame's own size draws untransformed; any other is scaled and centred.
  const bool scaled = fit.scale != 1.0f || fit.left != 0 || fit.top != 0;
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
  draw_solving(state, layout);
  draw_check(state, layout);
  draw_tools(state, layout);
  draw_tables_note(state, layout);
  if (scaled) EndMode2D();
}
