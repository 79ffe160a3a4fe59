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

#include "cache_location.h"
#include "clipboard_x11.h"
#include "display_check.h"
#include "draw.h"
#include "editor_state.h"
#include "input.h"
#include "layout.h"
#include "raylib.h"
#include "search.h"
#include "shorter_search.h"

namespace {

constexpr int kFramesPerSecond = 67;

void run_solve(EditorState& state) {
  const std::string facelets = *std::exchange(state.solve_request, std::nullopt);
  SolveStatus status = SolveStatus::Solved;
  char* answer = solution(facelets, kMaxLength, kTimeLimit, 1, window_table_dir(), &status);
  finish_solve(state, facelets, answer, status);
  std::free(answer);
}

// Copies what the search for shorter answers has found and is doing into the state.
void follow_shorter_search(EditorState& state, ShorterSearch& search, const std::string& facelets,
                           int& answers_shown) {
  const ShorterProgress p = search.progress();
  if (!p.started) return;
  // Answers count only while the painting is the one searched for.
  if (p.answers_found > answers_shown && state.answered_facelets == facelets) {
    show_shorter_answer(state, p.answer);
  }
  answers_shown = p.answers_found;
  state.shorter_running = p.end == ShorterEnd::Running;
  const int seconds = static_cast<int>(p.seconds);
  const int shown = static_cast<int>(state.player.steps.size());
  switch (p.end) {
    case ShorterEnd::Running:
      state.shorter_status = TextFormat("trying %d moves: %d s", p.trying, seconds);
      break;
    case ShorterEnd::NoneShorter:
      state.shorter_status = TextFormat("none under %d moves", p.trying + 1);
      break;
    case ShorterEnd::TimeUp:
      state.shorter_status = TextFormat("time up at %d moves", p.trying);
      break;
    case ShorterEnd::Cancelled: state.shorter_status = "stopped"; break;
    case ShorterEnd::Refused: state.shorter_status = "the solver refused it"; break;
  }
  (void)shown;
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
  release_display_check();
  if (!IsWindowReady()) {
    std::fputs("quorvel: the window could not be opened.\n", stderr);
    return 1;
  }
  SetTargetFPS(kFramesPerSecond);

  EditorState state;
  ShorterSearch shorter;
  std::string shorter_facelets;  // the painting the search for shorter answers works on
  int shorter_answers_shown = 0;
  const Layout first_layout = make_layout(GetScreenHeight());
  const RenderTexture2D cube_view =
      LoadRenderTexture(first_layout.cube_view.w, first_layout.cube_view.h);

  // Frame loop
  while (!WindowShouldClose()) {
    // Input and update
    const Layout layout = make_layout(GetScreenHeight());
    const Vector2 mouse = GetMousePosition();
    for (const Action& action : gather_actions(layout, state, mouse.x, mouse.y)) {
      update(state, action);
    }
    advance_time(state, GetFrameTime());
    follow_shorter_search(state, shorter, shorter_facelets, shorter_answers_shown);

    // Draw
    // clang-format off
    BeginDrawing();
      draw_frame(state, layout, cube_view);
    EndDrawing();
    // clang-format on

    // What the frame decided
    if (state.copy_request) set_clipboard_text(*std::exchange(state.copy_request, {}));
    if (state.solve_request || std::exchange(state.cancel_shorter_request, false)) {
      shorter.cancel();
    }
    if (state.solve_request) run_solve(state);
    if (std::exchange(state.shorter_request, false)) {
      shorter_facelets = state.answered_facelets;
      shorter_answers_shown = 0;
      shorter.start(shorter_facelets, static_cast<int>(state.player.steps.size()), kTimeLimit,
                    window_table_dir());
    }
  }

  // De-initialisation
  shorter.cancel();
  close_clipboard();
  UnloadRenderTexture(cube_view);
  CloseWindow();
  return 0;
}
