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
  } else {
    state.result = "No solution!";
    state.reason = describe_refusal(status, facelets, kColourNames, kMaxLength, kTimeLimit);
  }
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
  }
}
