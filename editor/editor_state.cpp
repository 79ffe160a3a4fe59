#include "editor_state.h"

#include "facelet_string.h"

namespace {

// Colour words for the face letters U, R, F, D, L, B in the solver's refusals.
const char* const kColourNames[6] = {"white", "red", "green", "yellow", "orange", "blue"};

constexpr size_t kResultLimit = 511;  // the result text keeps at most this many characters

}  // namespace

std::optional<std::string> facelets_of(const Stickers& stickers) {
  // Face strings end at the first unpainted sticker, which build_facelet_string refuses.
  char faces[6][10] = {};
  for (int face = 0; face < 6; ++face) {
    for (int cell = 0; cell < 9; ++cell) {
      const int k = stickers[9 * face + cell];
      if (k < 0 || k >= kPaletteSize) break;
      faces[face][cell] = kPaletteLetters[k];
    }
  }
  char out[55];
  if (!build_facelet_string(faces[0], faces[1], faces[2], faces[3], faces[4], faces[5], out)) {
    return std::nullopt;
  }
  return std::string(out, 54);
}

void finish_solve(EditorState& state, const std::string& facelets, const char* answer,
                  SolveStatus status) {
  if (answer != nullptr) {
    state.result.assign(answer, std::string_view(answer).substr(0, kResultLimit).size());
    state.reason.clear();
    state.answered_facelets = facelets;
  } else {
    state.result = "No solution!";
    state.reason = describe_refusal(status, facelets, kColourNames, kMaxLength, kTimeLimit);
    state.answered_facelets.clear();
  }
  playback::load_answer(state.player, state.answered_facelets.empty() ? "" : state.result);
  state.shorter_status.clear();
}

void show_shorter_answer(EditorState& state, const std::string& answer) {
  state.result = answer.substr(0, kResultLimit);
  playback::load_answer(state.player, state.result);
}

void advance_time(EditorState& state, float dt) {
  follow_painting(state);
  playback::play_tick(state.player, dt, state.stickers);
}

Stickers shown_stickers(const EditorState& state) {
  if (!playback::in_playback(state.player)) return state.stickers;
  return playback::after_steps(state.stickers, state.player.steps, state.player.step);
}

void follow_painting(EditorState& state) {
  if (state.answered_facelets.empty() || facelets_of(state.stickers) == state.answered_facelets) {
    return;
  }
  // The answer no longer belongs to the painting: nothing to play back or shorten any more.
  state.answered_facelets.clear();
  playback::leave_playback(state.player);
  if (state.shorter_running) state.cancel_shorter_request = true;
}

void update(EditorState& state, const Action& action) {
  switch (action.kind) {
    case ActionKind::SelectColour:
      if (action.value >= 0 && action.value < kPaletteSize) state.selected = action.value;
      break;
    case ActionKind::Paint:
      if (action.value >= 0 && action.value < 54) {
        state.stickers[action.value] = static_cast<int8_t>(state.selected);
        state.stroke_open = true;
        // A stroke shows the painting again, even one that paints a sticker its own colour.
        playback::back_to_painting(state.player);
        follow_painting(state);
      }
      break;
    case ActionKind::EndStroke: state.stroke_open = false; break;
    case ActionKind::Solve: {
      state.reason.clear();
      std::optional<std::string> facelets = facelets_of(state.stickers);
      if (!facelets) {
        state.result = "Invalid cube!";
      } else {
        state.solve_request = std::move(facelets);
      }
      break;
    }
    case ActionKind::Play:
      if (!state.answered_facelets.empty()) {
        playback::play_command(state.player, static_cast<playback::PlayCommand>(action.value),
                               state.stickers);
      }
      break;
    case ActionKind::CopyAnswer:
      if (!state.answered_facelets.empty()) {
        if (auto steps = playback::parse_answer(state.result)) {
          state.copy_request = playback::moves_line(*steps);
        }
      }
      break;
    case ActionKind::CopyFacelets:
      if (auto facelets = facelets_of(state.stickers)) state.copy_request = std::move(facelets);
      break;
    case ActionKind::Shorter:
      if (state.shorter_running) {
        state.cancel_shorter_request = true;
      } else if (!state.answered_facelets.empty() && !state.player.steps.empty()) {
        state.shorter_request = true;
      }
      break;
    case ActionKind::OrbitStart: state.orbiting = true; break;
    case ActionKind::Orbit:
      if (state.orbiting) {
        playback::orbit_by(state.orbit, static_cast<float>(action.value),
                           static_cast<float>(action.value2));
      }
      break;
    case ActionKind::OrbitEnd: state.orbiting = false; break;
    case ActionKind::ResetView: state.orbit = playback::Orbit{}; break;
  }
}
