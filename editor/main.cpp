// quorvel: paint the 54 stickers of a cube with the mouse, click "Solve Cube", read the turns.
//
// Six 3x3 grids (one per face) are painted from a six-colour palette: click a swatch (or press
// its key) to pick a colour, then press or drag over cells. The painted colours become a
// facelet string (white is the up face, red right, green front, yellow down, orange left, blue
// back), which the solver answers with a sequence of face turns, or the window says why there
// is none. Solves run on a worker thread, so the window keeps drawing while the solver works.
//
// Each frame: collect finished solves, gather the input as actions, apply them to the state,
// start or cancel a solve, draw the state, then do the rest of what the frame decided.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "cache_location.h"
#include "clipboard.h"
#include "display_check.h"
#include "draw.h"
#include "editor_state.h"
#include "input.h"
#include "layout.h"
#include "raylib.h"
#include "search.h"
#include "shorter_search.h"
#include "solve_job.h"
#include "standard_descriptors.h"

// raylib's desktop back end (RGFW) keeps an exit key of its own, Escape, which SetExitKey does
// not change; the window takes Escape itself, so that it first cancels a running solve.
extern "C" {
struct RGFW_window;
RGFW_window* RGFW_getRootWindow(void);
void RGFW_window_setExitKey(RGFW_window* win, unsigned char key);
}

namespace {

constexpr int kFramesPerSecond = 67;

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
    case ShorterEnd::TablesDamaged: state.shorter_status = "the tables seem damaged"; break;
    case ShorterEnd::Solved: state.shorter_status = "already solved"; break;
  }
  (void)shown;
}

}  // namespace

int main() {
  // Initialisation
  open_standard_descriptors();  // before anything opens a file: 0, 1 and 2 are never a table's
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
  // Escape first cancels a running solve (see the update step), then closes the window.
  SetExitKey(KEY_NULL);
  RGFW_window_setExitKey(RGFW_getRootWindow(), 0);
  count_presses();

  EditorState state;
  ShorterSearch shorter;
  std::string shorter_facelets;  // the painting the search for shorter answers works on
  int shorter_answers_shown = 0;
  const Layout first_layout = make_layout(GetScreenHeight());
  const RenderTexture2D cube_view =
      LoadRenderTexture(first_layout.cube_view.w, first_layout.cube_view.h);
  SolveJobs jobs;
  // QUORVEL_TIMING=1: one line on standard error per answer, its time since the click.
  const char* timing = std::getenv("QUORVEL_TIMING");
  const bool report_timing = timing != nullptr && *timing != 0 && *timing != '0';
  // A clipboard read in flight (its owner may answer slowly), and where its text goes.
  std::future<std::string> clipboard;
  int clipboard_target = kPasteToPainting;

  // Frame loop
  while (!WindowShouldClose() && !state.effects.quit) {
    // Input and update
    state.now = GetTime();
    state.speed_tables_building = speed_tables_building();
    while (std::optional<SolveOutcome> done = collect_job(jobs)) {
      if (report_timing && state.solving && state.solving->job_id == done->job_id) {
        std::fprintf(stderr, "quorvel: answer %.1f ms after the frame that took the click\n",
                     1000.0 * (GetTime() - state.solving->started));
      }
      finish_solve(state, done->job_id, done->facelets,
                   done->answer ? done->answer->c_str() : nullptr, done->status);
    }
    if (clipboard.valid() &&
        clipboard.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
      update(state, {ActionKind::Paste, clipboard_target, 0, clipboard.get()});
    }
    const Layout layout = make_layout(GetScreenHeight());
    const Vector2 mouse = GetMousePosition();
    for (const Action& action : gather_actions(layout, state, mouse.x, mouse.y)) {
      update(state, action);
    }
    advance_time(state, GetFrameTime());
    follow_shorter_search(state, shorter, shorter_facelets, shorter_answers_shown);
    // A solve starts before the frame is drawn: it runs while the frame draws and waits for its
    // turn, so its answer shows one frame after the click, not two.
    if (state.effects.start_solve || std::exchange(state.cancel_shorter_request, false)) {
      shorter.cancel();
    }
    if (state.effects.cancel_solve) cancel_jobs(jobs);
    if (const auto& job = state.effects.start_solve) {
      start_job(jobs, job->job_id, job->facelets, kMaxLength, kTimeLimit, window_table_dir());
    }

    // Draw
    // clang-format off
    BeginDrawing();
      draw_frame(state, layout, cube_view);
    EndDrawing();
    // clang-format on

    // What the frame decided
    if (state.copy_request) set_clipboard_text(*std::exchange(state.copy_request, {}));
    if (std::exchange(state.shorter_request, false)) {
      shorter_facelets = state.answered_facelets;
      shorter_answers_shown = 0;
      shorter.start(shorter_facelets, static_cast<int>(state.player.steps.size()), kTimeLimit,
                    window_table_dir());
    }
    if (state.effects.read_clipboard && !clipboard.valid()) {
      clipboard_target = *state.effects.read_clipboard;
      // A detached thread: the program may end while an owner keeps it waiting.
      std::packaged_task<std::string()> read([] { return read_clipboard_text(kTextLimit); });
      clipboard = read.get_future();
      std::thread(std::move(read)).detach();
    }
    const bool quit = state.effects.quit;
    state.effects = Effects{};
    state.effects.quit = quit;
  }

  // De-initialisation
  shorter.cancel();
  close_clipboard();
  UnloadRenderTexture(cube_view);
  CloseWindow();
  // A solve still running is cancelled and left to the exit (which is safe at any moment, also
  // while tables are being built or written), so closing never waits for the solver.
  cancel_jobs(jobs);
  return 0;
}
