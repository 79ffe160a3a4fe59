// The editor's state as plain data, the actions a frame's input turns into, and the update step
// that applies them. Nothing here touches the window, so all of it is tested without one.
#ifndef QUORVEL_EDITOR_STATE_H
#define QUORVEL_EDITOR_STATE_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "playback.h"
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

  // The painting that the answer in result belongs to; empty when result holds no answer.
  std::string answered_facelets;
  // Playing the answer back on the grids and the 3D view.
  playback::Player player;
  playback::Orbit orbit;
  bool orbiting = false;  // the right button was pressed over the 3D view and is still held
  // Requests the frame carries out after drawing: text for the clipboard, and starting or
  // stopping the search for shorter answers (its progress is copied in every frame).
  std::optional<std::string> copy_request;
  bool shorter_request = false;
  bool cancel_shorter_request = false;
  bool shorter_running = false;
  std::string shorter_status;  // what the search is doing or how it ended; empty before one
};

enum class ActionKind {
  SelectColour,  // value: palette index
  Paint,         // value: facelet number; paints it with the selected colour
  EndStroke,     // the left button was released
  Solve,
  Play,          // value: a playback::PlayCommand
  CopyAnswer,    // the answer as one line of moves
  CopyFacelets,  // the painting's 54-letter facelet string
  Shorter,       // look for shorter answers, or stop looking
  OrbitStart,    // the right button was pressed over the 3D view
  Orbit,         // value, value2: the mouse moved this far with the right button held
  OrbitEnd,
  ResetView,  // a double click of the right button over the 3D view
};

struct Action {
  ActionKind kind;
  int value = 0;
  int value2 = 0;
};

void update(EditorState& state, const Action& action);

// Drops the answer (and so playback and the search for shorter ones) once the painting is no
// longer the one it answers, whatever changed it.
void follow_painting(EditorState& state);

// Lets dt seconds pass (once a frame): the painting is followed, a turn in the 3D view goes on,
// autoplay steps on.
void advance_time(EditorState& state, float dt);

// What the grids and the 3D view show: the painting, or during playback the cube after the
// current step.
Stickers shown_stickers(const EditorState& state);

// A shorter answer found in the background replaces the shown one (playback starts over).
void show_shorter_answer(EditorState& state, const std::string& answer);

// The facelet string of the painting (54 letters), or nullopt when a sticker is unpainted.
// Goes through build_facelet_string with the faces' colour letters.
std::optional<std::string> facelets_of(const Stickers& stickers);

// Puts the solver's answer (or refusal, answer == nullptr) for facelets into the state.
void finish_solve(EditorState& state, const std::string& facelets, const char* answer,
                  SolveStatus status);

#endif  // QUORVEL_EDITOR_STATE_H
