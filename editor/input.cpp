#include "input.h"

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
  return actions;
}
