// quorvel: paint the 54 stickers of a cube with the mouse, click "Solve Cube", read the turns.
//
// Six 3x3 grids (one per face) are painted from a six-colour palette: click a swatch to pick a
// colour, then press or drag over cells. The painted colours become a facelet string (white is
// the up face, red right, green front, yellow down, orange left, blue back), which the solver
// answers with a sequence of face turns, or the window says why there is none.
//
// Each frame: gather the input as actions, apply them to the state, draw the state, then do
// what the frame decided (hand a painting to the solver).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "display_check.h"
#include "draw.h"
#include "editor_state.h"
#include "input.h"
#include "layout.h"
#include "raylib.h"
#include "search.h"

namespace {

constexpr int kFramesPerSecond = 67;

void run_solve(EditorState& state) {
  const std::string facelets = *std::exchange(state.solve_request, std::nullopt);
  SolveStatus status = SolveStatus::Solved;
  char* answer = solution(facelets, kMaxLength, kTimeLimit, 1, kTableDir, &status);
  finish_solve(state, facelets, answer, status);
  std::free(answer);
}

}  // namespace

int main() {
  // Initialisation
  if (!graphical_display_available()) {
    std::fputs(
        "quorvel: no graphical display found (DISPLAY is not set or cannot be opened); run it "
        "on a desktop session or under Xvfb.\n",
        stderr);
    return 1;
  }
  InitWindow(kWindowWidth, kWindowHeight, "Quorvel's Cube Solver");
  if (!IsWindowReady()) {
    std::fputs("quorvel: the window could not be opened.\n", stderr);
    return 1;
  }
  SetTargetFPS(kFramesPerSecond);

  EditorState state;

  // Frame loop
  while (!WindowShouldClose()) {
    // Input and update
    const Layout layout = make_layout(GetScreenHeight());
    const Vector2 mouse = GetMousePosition();
    for (const Action& action : gather_actions(layout, state, mouse.x, mouse.y)) {
      update(state, action);
    }

    // Draw
    // clang-format off
    BeginDrawing();
      draw_frame(state, layout);
    EndDrawing();
    // clang-format on

    // What the frame decided
    if (state.solve_request) run_solve(state);
  }

  // De-initialisation
  CloseWindow();
  return 0;
}
