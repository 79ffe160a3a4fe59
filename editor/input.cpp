#include "input.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "answer_line.h"
#include "raylib.h"

// raylib's desktop back end (RGFW) keeps only whether a mouse button is down at the end of a
// frame, so a press released within the same frame (a quick tap on a touchpad) leaves no trace
// in it; and a key released and pressed again at the same time stamp (the X server's repeats of
// a held key, or quick presses) reaches raylib as a key still held, not as a press. RGFW's
// callbacks see every press.
extern "C" {
struct RGFW_window;
using RgfwButtonCallback = void (*)(RGFW_window* window, unsigned char button,
                                    unsigned char pressed);
using RgfwKeyCallback = void (*)(RGFW_window* window, unsigned char key, unsigned char modifiers,
                                 unsigned char repeat, unsigned char pressed);
RgfwButtonCallback RGFW_setMouseButtonCallback(RgfwButtonCallback callback);
RgfwKeyCallback RGFW_setKeyCallback(RgfwKeyCallback callback);
}

namespace {

// Presses of each button (RGFW's numbers: left 0, middle 1, right 2), and of Backspace (repeats
// included), since the frame last took them; written and read on the frame's thread, which polls
// the events.
std::array<int, 3> g_presses{};
int g_backspaces = 0;
constexpr unsigned char kRgfwBackspace = '\b';

void count_press(RGFW_window*, unsigned char button, unsigned char pressed) {
  if (pressed != 0 && button < g_presses.size()) ++g_presses[button];
}

void count_key(RGFW_window*, unsigned char key, unsigned char, unsigned char,
               unsigned char pressed) {
  if (pressed != 0 && key == kRgfwBackspace) ++g_backspaces;
}

// The palette keys: 1 to 6 and the colours' letters, in palette order.
constexpr int kDigitKeys[kPaletteSize] = {KEY_ONE, KEY_TWO, KEY_THREE, KEY_FOUR, KEY_FIVE, KEY_SIX};
static_assert(KEY_A == 'A' && KEY_Z == 'Z', "a letter key's code is its upper-case ASCII");

bool control_down() {
  return IsKeyDown(KEY_LEFT_CONTROL) || IsKeyDown(KEY_RIGHT_CONTROL);
}
bool shift_down() {
  return IsKeyDown(KEY_LEFT_SHIFT) || IsKeyDown(KEY_RIGHT_SHIFT);
}

Action tool_action(int tool, InputMemory& memory) {
  switch (tool) {
    case kUndoButton: return {ActionKind::Undo};
    case kRedoButton: return {ActionKind::Redo};
    case kNewButton: return {ActionKind::NewPainting};
    case kRandomButton: return {ActionKind::SetPainting, 0, 0, random_cube_facelets(memory.random)};
    default: return {ActionKind::PasteRequest, kPasteToPainting};
  }
}

// The keys pressed since the last frame, from raylib's queue: a press and release that fall
// into one frame still count.
std::vector<int> pressed_keys() {
  std::vector<int> keys;
  for (int key = GetKeyPressed(); key != 0; key = GetKeyPressed()) keys.push_back(key);
  return keys;
}

// backspaces: Backspace's presses as counted from the events.
void keyboard_actions(const EditorState& state, int backspaces, InputMemory& memory,
                      std::vector<Action>& actions) {
  const std::vector<int> keys = pressed_keys();
  auto pressed = [&](int key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); };
  // Every press counts, also a key pressed again within the same frame.
  auto times = [&](int key) { return static_cast<int>(std::count(keys.begin(), keys.end(), key)); };
  auto repeat = [&](int n, const Action& action) {
    for (int i = 0; i < n; ++i) actions.push_back(action);
  };
  const int enter = times(KEY_ENTER) + times(KEY_KP_ENTER);
  // One Escape per press.
  if (pressed(KEY_ESCAPE) && memory.escape_released) {
    actions.push_back({ActionKind::Escape});
    memory.escape_released = false;
  } else if (!IsKeyDown(KEY_ESCAPE)) {
    memory.escape_released = true;
  }
  if (pressed(KEY_TAB)) actions.push_back({ActionKind::FocusField, !state.field_focused});

  if (state.field_focused) {
    // The field takes the typing; Enter applies it, Ctrl+V pastes into it.
    std::string typed;
    for (int c = GetCharPressed(); c != 0; c = GetCharPressed()) {
      if (c >= 0x20 && c < 0x7F) typed += static_cast<char>(c);
      // The typographic apostrophes and the prime (a keyboard layout may type them) are "'".
      if (c == 0x2018 || c == 0x2019 || c == 0x2032) typed += '\'';
    }
    if (!typed.empty()) actions.push_back({ActionKind::TypeText, 0, 0, typed});
    if (control_down() && pressed(KEY_V))
      actions.push_back({ActionKind::PasteRequest, kPasteToField});
    // Each press and each repeat of a held key deletes one character.
    repeat(std::max(backspaces, times(KEY_BACKSPACE)), {ActionKind::Backspace});
    repeat(enter, {ActionKind::ApplyField});
    return;
  }

  // Playback of the answer.
  const std::pair<int, playback::PlayCommand> kPlayKeys[] = {
      {KEY_HOME, playback::PlayCommand::Home},
      {KEY_LEFT, playback::PlayCommand::Back},
      {KEY_SPACE, playback::PlayCommand::PlayPause},
      {KEY_RIGHT, playback::PlayCommand::Forward},
      {KEY_END, playback::PlayCommand::End}};
  for (const auto& [key, command] : kPlayKeys) {
    repeat(times(key), {ActionKind::Play, static_cast<int>(command)});
  }
  // The turn speed: - slower, + (or =, its key) faster.
  repeat(times(KEY_MINUS) + times(KEY_KP_SUBTRACT), {ActionKind::TurnSpeed, -1});
  repeat(times(KEY_EQUAL) + times(KEY_KP_ADD), {ActionKind::TurnSpeed, 1});

  if (control_down()) {
    repeat(times(KEY_C), {shift_down() ? ActionKind::CopyFacelets : ActionKind::CopyAnswer});
    repeat(times(KEY_Z), {shift_down() ? ActionKind::Redo : ActionKind::Undo});
    repeat(times(KEY_Y), {ActionKind::Redo});
    for (int i = 0; i < times(KEY_N); ++i) actions.push_back(tool_action(kNewButton, memory));
    for (int i = 0; i < times(KEY_R); ++i) actions.push_back(tool_action(kRandomButton, memory));
    for (int i = 0; i < times(KEY_V); ++i) actions.push_back(tool_action(kPasteButton, memory));
    return;
  }
  for (int k = 0; k < kPaletteSize; ++k) {
    if (pressed(kDigitKeys[k]) || pressed(kPalette[k].key)) {
      actions.push_back({ActionKind::SelectColour, k});
    }
  }
  // Enter solves; Shift+Enter looks for shorter answers (each press starts or stops it).
  repeat(enter, {shift_down() ? ActionKind::Shorter : ActionKind::Solve});
}

}  // namespace

std::vector<Action> gather_actions(const Layout& layout, const EditorState& state, float mouse_x,
                                   float mouse_y, InputMemory& memory) {
  std::vector<Action> actions;
  const std::array<int, 3> presses = std::exchange(g_presses, {});
  const int backspaces = std::exchange(g_backspaces, 0);
  const bool pressed = IsMouseButtonPressed(MOUSE_BUTTON_LEFT) || presses[0] > 0;
  const bool down = IsMouseButtonDown(MOUSE_BUTTON_LEFT);
  // A press already released again (a tap): it acts as a press, and paints as a stroke of its
  // own, one cell long.
  const bool tapped = pressed && !down;

  // A press picks a swatch; moving onto another one with the button held does not.
  if (pressed) {
    for (int k = 0; k < kPaletteSize; ++k) {
      if (contains(layout.swatches[k], mouse_x, mouse_y)) {
        actions.push_back({ActionKind::SelectColour, k});
      }
    }
    // A press on the field gives it the focus, a press anywhere else takes it away.
    const bool on_field = contains(layout.field, mouse_x, mouse_y);
    if (on_field != state.field_focused) actions.push_back({ActionKind::FocusField, on_field});
  }
  // Holding the button paints whatever cell the pointer is over: dragging paints every cell it
  // passes, one position per frame.
  if (down || tapped) {
    for (int facelet = 0; facelet < 54; ++facelet) {
      if (contains(layout.cells[facelet], mouse_x, mouse_y)) {
        actions.push_back({ActionKind::Paint, facelet});
      }
    }
  }
  if (!down && (state.stroke_open || tapped)) actions.push_back({ActionKind::EndStroke});
  if (pressed) {
    for (int tool = 0; tool < 5; ++tool) {
      if (contains(layout.tools[tool], mouse_x, mouse_y)) {
        actions.push_back(tool_action(tool, memory));
      }
    }
    if (state.solving && contains(layout.cancel_button, mouse_x, mouse_y)) {
      actions.push_back({ActionKind::CancelSolve});
    }
    if (contains(layout.solve_button, mouse_x, mouse_y)) actions.push_back({ActionKind::Solve});
  }

  // Playback: the buttons and their keys.
  constexpr playback::PlayCommand kButtonCommands[kPlayButtonCount] = {
      playback::PlayCommand::Home, playback::PlayCommand::Back, playback::PlayCommand::PlayPause,
      playback::PlayCommand::Forward, playback::PlayCommand::End};
  for (int i = 0; i < kPlayButtonCount; ++i) {
    if (pressed && contains(layout.play_buttons[i], mouse_x, mouse_y)) {
      actions.push_back({ActionKind::Play, static_cast<int>(kButtonCommands[i])});
    }
  }
  if (pressed && contains(layout.slower_button, mouse_x, mouse_y)) {
    actions.push_back({ActionKind::TurnSpeed, -1});
  }
  if (pressed && contains(layout.faster_button, mouse_x, mouse_y)) {
    actions.push_back({ActionKind::TurnSpeed, 1});
  }
  // A click on a move of the solution line goes to the cube after it.
  if (pressed && !state.player.steps.empty()) {
    for (size_t i = 0; i < state.player.steps.size(); ++i) {
      const Box b =
          answer_move_box(state.result, state.player.steps[i], layout.text_x, layout.result_y);
      if (contains(b, mouse_x, mouse_y)) {
        actions.push_back({ActionKind::PlayTo, static_cast<int>(i) + 1});
      }
    }
  }
  if (pressed && contains(layout.shorter_button, mouse_x, mouse_y)) {
    actions.push_back({ActionKind::Shorter});
  }
  if (pressed && contains(layout.copy_answer, mouse_x, mouse_y)) {
    actions.push_back({ActionKind::CopyAnswer});
  }
  if (pressed && contains(layout.copy_painting, mouse_x, mouse_y)) {
    actions.push_back({ActionKind::CopyFacelets});
  }
  // The offer's place holds the Stop button of a running build.
  if (pressed && contains(layout.table_offer, mouse_x, mouse_y)) {
    if (state.table_building) {
      actions.push_back({ActionKind::StopTableBuild});
    } else if (state.table_offer) {
      actions.push_back({ActionKind::BuildTable});
    }
  }

  // The 3D view: drag with the right button to turn it, double-click it to turn it back.
  const bool right_pressed = IsMouseButtonPressed(MOUSE_BUTTON_RIGHT) || presses[2] > 0;
  if (right_pressed && contains(layout.cube_view, mouse_x, mouse_y)) {
    const double now = GetTime();
    if (memory.last_view_click >= 0.0 && now - memory.last_view_click < 0.4) {
      actions.push_back({ActionKind::ResetView});
      memory.last_view_click = -1.0;
    } else {
      actions.push_back({ActionKind::OrbitStart});
      memory.last_view_click = now;
    }
  } else if (IsMouseButtonDown(MOUSE_BUTTON_RIGHT) && state.orbiting) {
    const Vector2 delta = GetMouseDelta();
    if (delta.x != 0.0f || delta.y != 0.0f) {
      actions.push_back({ActionKind::Orbit, static_cast<int>(delta.x), static_cast<int>(delta.y)});
    }
  } else if (state.orbiting) {
    actions.push_back({ActionKind::OrbitEnd});
  }

  keyboard_actions(state, backspaces, memory, actions);
  return actions;
}

void count_presses() {
  RGFW_setMouseButtonCallback(count_press);
  RGFW_setKeyCallback(count_key);
}
