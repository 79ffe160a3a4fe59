// The editor's state as plain data, the actions a frame's input turns into, and the update step
// that applies them. Nothing here touches the window, so all of it is tested without one.
#ifndef QUORVEL_EDITOR_STATE_H
#define QUORVEL_EDITOR_STATE_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "search.h"

// Palette order: white, yellow, red, orange, green, blue.
inline constexpr int kPaletteSize = 6;
inline constexpr char kPaletteLetters[kPaletteSize] = {'W', 'Y', 'R', 'O', 'G', 'B'};
inline constexpr int8_t kUnpainted = -1;

// The solver call the window makes: at most 24 moves, 30 seconds, tables in "cache".
inline constexpr int kMaxLength = 24;
inline constexpr int kTimeLimit = 30;
inline constexpr const char* kTableDir = "cache";

// Palette index of each facelet U1..B9 (face order U, R, F, D, L, B), kUnpainted when none.
using Stickers = std::array<int8_t, 54>;

constexpr Stickers unpainted_stickers() {
  Stickers s{};
  s.fill(kUnpainted);
  return s;
}

struct EditorState {
  int selected = 0;  // palette index
  Stickers stickers = unpainted_stickers();
  std::string result;        // the text under "Solution:"
  std::string reason;        // why the last fully painted cube got no answer; empty otherwise
  bool stroke_open = false;  // the left button is held since a press (a paint stroke)
  // Set by the update step when the frame decided to solve this facelet string; the frame
  // hands it to the solver after drawing.
  std::optional<std::string> solve_request;
};

enum class ActionKind {
  SelectColour,  // value: palette index
  Paint,         // value: facelet number; paints it with the selected colour
  EndStroke,     // the left button was released
  Solve,
};

struct Action {
  ActionKind kind;
  int value = 0;
};

void update(EditorState& state, const Action& action);

// The facelet string of the painting (54 letters), or nullopt when a sticker is unpainted.
// Goes through build_facelet_string with the faces' colour letters.
std::optional<std::string> facelets_of(const Stickers& stickers);

// Puts the solver's answer (or refusal, answer == nullptr) for facelets into the state.
void finish_solve(EditorState& state, const std::string& facelets, const char* answer,
                  SolveStatus status);

#endif  // QUORVEL_EDITOR_STATE_H
