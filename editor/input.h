// Turns one frame's mouse and keyboard input into editor actions. A key and its button give
// the same action.
#ifndef QUORVEL_EDITOR_INPUT_H
#define QUORVEL_EDITOR_INPUT_H

#include <random>
#include <vector>

#include "editor_state.h"
#include "layout.h"

// Starts counting mouse presses and Backspaces as the window's events arrive, so that a press
// released within the same frame, and a key pressed again before the next frame, still count;
// called once the window is open.
void count_presses();

// What the input step keeps from one frame to the next.
struct InputMemory {
  // Escape was released since its last press: a key held down (and the X server's repeats of
  // it) must not first cancel a solve and then close the window.
  bool escape_released = true;
  double last_view_click = -1.0;  // GetTime() of a right click on the 3D view; -1: none
  std::mt19937_64 random{std::random_device{}()};  // draws the random cubes, seeded once a run
};

// The actions of this frame, in the order they are to be applied. mouse_x, mouse_y is the one
// mouse position every hit test of the frame uses.
std::vector<Action> gather_actions(const Layout& layout, const EditorState& state, float mouse_x,
                                   float mouse_y, InputMemory& memory);

#endif  // QUORVEL_EDITOR_INPUT_H
