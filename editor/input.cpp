#include "input.h"

#include <utility>

#include "raylib.h"

std::vector<Action> gather_actions(const Layout& layout, const EditorState& state, float mouse_x,
                                   float mouse_y) {
  std::vector<Action> actions;
  const bool pressed = IsMouseButtonPressed(MOUSE_BUTTON_LEFT);
  const bool down = IsMouseButtonDown(MOUSE_BUTTON_LEFT);

  // A press picks a swatch; moving onto another one with the button held does not.
  if (pressed) {
    for (int k = 0; k < kPaletteSize; ++k) {
      if (contains(layout.swatches[k], mouse_x, mouse_y)) {
        actions.push_back({ActionKind::SelectColour, k});
      }
    }
  }
  // Holding the button paints whatever cell the pointer is over: dragging paints every cell it
  // passes, one position per frame.
  if (down) {
    for (int facelet = 0; facelet < 54; ++facelet) {
      if (contains(layout.cells[facelet], mouse_x, mouse_y)) {
        actions.push_back({ActionKind::Paint, facelet});
      }
    }
  } else if (state.stroke_open) {
    actions.push_back({ActionKind::EndStroke});
  }
  if (pressed && contains(layout.solve_button, mouse_x, mouse_y)) {
    actions.push_back({ActionKind::Solve});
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
  const bool ctrl = IsKeyDown(KEY_LEFT_CONTROL) || IsKeyDown(KEY_RIGHT_CONTROL);
  const bool shift = IsKeyDown(KEY_LEFT_SHIFT) || IsKeyDown(KEY_RIGHT_SHIFT);
  const std::pair<int, playback::PlayCommand> kKeys[] = {
      {KEY_HOME, playback::PlayCommand::Home},
      {KEY_LEFT, playback::PlayCommand::Back},
      {KEY_SPACE, playback::PlayCommand::PlayPause},
      {KEY_RIGHT, playback::PlayCommand::Forward},
      {KEY_END, playback::PlayCommand::End}};
  for (const auto& [key, command] : kKeys) {
    if (IsKeyPressed(key)) actions.push_back({ActionKind::Play, static_cast<int>(command)});
  }
  if (ctrl && IsKeyPressed(KEY_C)) {
    actions.push_back({shift ? ActionKind::CopyFacelets : ActionKind::CopyAnswer});
  }
  if ((pressed && contains(layout.shorter_button, mouse_x, mouse_y)) ||
      (shift && (IsKeyPressed(KEY_ENTER) || IsKeyPressed(KEY_KP_ENTER)))) {
    actions.push_back({ActionKind::Shorter});
  }

  // The 3D view: drag with the right button to turn it, double-click it to turn it back.
  static double last_view_click = -1.0;
  if (IsMouseButtonPressed(MOUSE_BUTTON_RIGHT) && contains(layout.cube_view, mouse_x, mouse_y)) {
    const double now = GetTime();
    if (last_view_click >= 0.0 && now - last_view_click < 0.4) {
      actions.push_back({ActionKind::ResetView});
      last_view_click = -1.0;
    } else {
      actions.push_back({ActionKind::OrbitStart});
      last_view_click = now;
    }
  } else if (IsMouseButtonDown(MOUSE_BUTTON_RIGHT) && state.orbiting) {
    const Vector2 delta = GetMouseDelta();
    if (delta.x != 0.0f || delta.y != 0.0f) {
      actions.push_back({ActionKind::Orbit, static_cast<int>(delta.x), static_cast<int>(delta.y)});
    }
  } else if (state.orbiting) {
    actions.push_back({ActionKind::OrbitEnd});
  }
  return actions;
}
