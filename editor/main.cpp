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
#include <quorvel/search.h>
#include <quorvel/system.h>

#include <chrono>
#include <csignal>
#include <cstdint>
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
#include "hidden_view.h"
#include "input.h"
#include "layout.h"
#include "raylib.h"
#include "saved_work.h"
#include "solve_job.h"
#include "ui_font.h"
#include "window_scale.h"

// raylib's desktop back end (RGFW) keeps an exit key of its own, Escape, which SetExitKey does
// not change; the window takes Escape itself, so that it first cancels a running solve.
extern "C" {
struct RGFW_window;
RGFW_window* RGFW_getRootWindow(void);
void RGFW_window_setExitKey(RGFW_window* win, unsigned char key);
// Waits until the display has an event for the program, or wait_ms milliseconds have passed.
// raylib's EnableEventWaiting does not wait with this back end (its event poll only restarts the
// frame clock), so an idle window waits here itself.
void RGFW_waitForEvent(int32_t wait_ms);
}

namespace {

constexpr int kFramesPerSecond = 67;

// A request to end the program from outside (a logout, kill, Ctrl+C in the terminal): the frame
// loop ends as if the window were closed, so the work is saved.
volatile std::sig_atomic_t g_close_requested = 0;
extern "C" void request_close(int) {
  g_close_requested = 1;
}
void close_on_signals() {
  std::signal(SIGTERM, request_close);
  std::signal(SIGINT, request_close);
#ifdef SIGHUP
  std::signal(SIGHUP, request_close);
#endif
}

// An idle window draws a frame at least this often, in case something changed unseen.
constexpr int32_t kIdleWaitMs = 1000;
// Frames drawn after a wait before the next one: the event that ends a wait is read at the end of
// the next frame and acted on in the one after it. (A key pressed and released between two reads
// leaves no trace but in raylib's queue of keys, which only a frame reads.)
constexpr int kFramesAfterWaking = 2;

// Whether the input read at the end of the frame (EndDrawing reads it) holds anything for the
// next frame to act on: a key or button pressed, repeated or released, the mouse moved or its
// wheel turned, or a request to close the window. A wait now would leave it unacted on.
bool input_arrived() {
  constexpr int kKeys = 512, kButtons = MOUSE_BUTTON_BACK + 1;
  for (int k = 1; k < kKeys; ++k) {
    if (IsKeyPressed(k) || IsKeyPressedRepeat(k) || IsKeyReleased(k)) return true;
  }
  for (int b = 0; b < kButtons; ++b) {
    if (IsMouseButtonPressed(b) || IsMouseButtonReleased(b)) return true;
  }
  const Vector2 moved = GetMouseDelta();
  return moved.x != 0.0f || moved.y != 0.0f || GetMouseWheelMove() != 0.0f || IsWindowResized() ||
         WindowShouldClose();
}

// The render texture of the 3D view for a frame fit: the view's size in the frame, times the
// scale when the frame is enlarged, so that the cube stays sharp.
int cube_view_pixels(const Layout& layout, const FrameFit& fit) {
  const float scale = fit.scale > 1.0f ? fit.scale : 1.0f;
  return static_cast<int>(static_cast<float>(layout.cube_view.w) * scale + 0.5f);
}

}  // namespace

int main() {
  // Initialisation
  open_standard_descriptors();  // before anything opens a file: 0, 1 and 2 are never a table's
  if (!graphical_display_available()) {
    std::fputs(kNoDisplayMessage, stderr);
    return 1;
  }
  // The window opens at the frame's size, or at the size that fits the screen, and may be resized
  // and maximised: the frame scales to fit it.
  // (The work area is read under the start's watch: a display that stops answering ends the
  // program there too.)
  watch_window_start();
  const WorkArea work_area = screen_work_area();
  const WindowSize opening = opening_size(work_area);
  SetConfigFlags(FLAG_WINDOW_RESIZABLE);
  InitWindow(opening.width, opening.height, "Quorvel's Cube Solver");
  window_start_done();
  release_display_check();
  if (!IsWindowReady()) {
    std::fputs("quorvel: the window could not be opened.\n", stderr);
    return 1;
  }
  // A window smaller or larger than the frame is placed where it fits, decorations and all (a
  // window manager may centre the window without them).
  if (opening.width != kWindowWidth || opening.height != kWindowHeight) {
    const WindowPosition at = opening_position(work_area, opening);
    SetWindowPosition(at.x, at.y);
  }
  SetTargetFPS(kFramesPerSecond);
  // Escape first cancels a running solve (see the update step), then closes the window.
  SetExitKey(KEY_NULL);
  RGFW_window_setExitKey(RGFW_getRootWindow(), 0);
  count_presses();

  EditorState state;
  // The last run's work, shown again (or a note that its file could not be read).
  const std::filesystem::path state_dir = user_state_dir();
  if (!load_work(state_dir, state) && !state.notice.empty()) {
    std::fprintf(stderr, "quorvel: %s (%s)\n", state.notice.c_str(),
                 (state_dir / kSavedWorkFile).string().c_str());
  }
  close_on_signals();
  InputMemory input;
  const Layout layout = make_layout(kWindowHeight);
  FrameFit fit = fit_frame(GetScreenWidth(), GetScreenHeight());
  int cube_view_size = cube_view_pixels(layout, fit);
  RenderTexture2D cube_view = LoadRenderTexture(cube_view_size, cube_view_size);
  SetTextureFilter(cube_view.texture, TEXTURE_FILTER_BILINEAR);
  SolveJobs jobs;
  build_speed_tables_after_first_answer();
  // QUORVEL_TIMING=1: one line on standard error per answer, its time since the click.
  const char* timing = std::getenv("QUORVEL_TIMING");
  const bool report_timing = timing != nullptr && *timing != 0 && *timing != '0';
  // A clipboard read in flight (its owner may answer slowly), and where its text goes.
  std::future<std::string> clipboard;
  int clipboard_target = kPasteToPainting;
  int frames_before_waiting = kFramesAfterWaking;

  // Frame loop
  while (!WindowShouldClose() && !state.effects.quit && g_close_requested == 0) {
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
    // The frame as the window's size shows it; the mouse is read in the frame's coordinates.
    fit = fit_frame(GetScreenWidth(), GetScreenHeight());
    SetMouseOffset(-fit.left, -fit.top);
    SetMouseScale(1.0f / fit.scale, 1.0f / fit.scale);
    if (const int size = cube_view_pixels(layout, fit); size != cube_view_size) {
      UnloadRenderTexture(cube_view);
      cube_view_size = size;
      cube_view = LoadRenderTexture(size, size);
      SetTextureFilter(cube_view.texture, TEXTURE_FILTER_BILINEAR);
    }
    const Vector2 mouse = GetMousePosition();
    for (const Action& action : gather_actions(layout, state, mouse.x, mouse.y, input)) {
      update(state, action);
    }
    advance_time(state, GetFrameTime());
    follow_shorter_search(state, shorter_progress(jobs, state.shorter_job_id));
    follow_table_build(state, table_progress(jobs, state.table_job_id));
    // A solve starts before the frame is drawn: it runs while the frame draws and waits for its
    // turn, so its answer shows one frame after the click, not two.
    if (state.effects.start_solve || state.effects.cancel_shorter) {
      cancel_jobs(jobs, JobKind::Shorter);
    }
    if (state.effects.cancel_solve) cancel_jobs(jobs, JobKind::FirstAnswer);
    if (state.effects.cancel_table_build) cancel_jobs(jobs, JobKind::TableBuild);
    if (const auto& job = state.effects.start_solve) {
      start_job(jobs, job->job_id, job->facelets, kMaxLength, kTimeLimit, window_table_dir());
    }

    // Nothing on screen moves and nothing was asked for: after this frame the window sleeps until
    // input arrives, instead of drawing the same frame 67 times a second (a quarter of a core
    // under software rendering).
    const bool idle = !screen_moves(state) && !clipboard.valid();

    // Draw
    // clang-format off
    BeginDrawing();
      draw_frame(state, layout, cube_view, fit);
    EndDrawing();
    // clang-format on

    // What the frame decided
    if (const auto& text = state.effects.copy_text) set_clipboard_text(*text);
    if (const auto& search = state.effects.start_shorter) {
      start_shorter_job(jobs, search->job_id, search->facelets, search->answer, window_table_dir());
    }
    if (const auto& job_id = state.effects.start_table_build) {
      start_table_job(jobs, *job_id, window_table_dir());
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
    if (!idle || input_arrived()) {
      frames_before_waiting = kFramesAfterWaking;
    } else if (--frames_before_waiting <= 0) {
      const auto began = std::chrono::steady_clock::now();
      RGFW_waitForEvent(kIdleWaitMs);
      // A wait that ran its full time brought no event: one frame, then wait again.
      const bool timed_out =
          std::chrono::steady_clock::now() - began >= std::chrono::milliseconds(kIdleWaitMs);
      frames_before_waiting = timed_out ? 1 : kFramesAfterWaking;
    }
  }

  // De-initialisation
  // The work is kept for the next start, however the window closed.
  if (const std::string why = save_work(state_dir, saved_work_of(state)); !why.empty()) {
    std::fprintf(stderr, "quorvel: the painting was not saved: %s\n", why.c_str());
  }
  // A search for shorter answers lets go within a fraction of a second, a table build within a
  // second (leaving the cache as it was): both are waited for.
  cancel_jobs(jobs, JobKind::Shorter);
  cancel_jobs(jobs, JobKind::TableBuild);
  wait_for_jobs(jobs, JobKind::Shorter, std::chrono::seconds(5));
  wait_for_jobs(jobs, JobKind::TableBuild, std::chrono::seconds(5));
  close_clipboard();
  unload_hidden_view();
  UnloadRenderTexture(cube_view);
  unload_ui_fonts();
  CloseWindow();
  // A solve still running is cancelled and left to the exit (which is safe at any moment, also
  // while tables are being built or written), so closing never waits for the solver.
  cancel_jobs(jobs);
  return 0;
}
