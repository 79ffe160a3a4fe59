// Turns one frame's mouse and keyboard input into editor actions. A key and its button give
// the same action.
#ifndef QUORVEL_EDITOR_INPUT_H
#define QUORVEL_EDITOR_INPUT_H

#include <vector>

#include "editor_state.h"
#include "layout.h"

// The actions of this frame, in the order they are to be applied. mouse_x, mouse_y is the one
// mouse position every hit test of the frame uses.
// Starts counting mouse presses and Backspaces as the window's events arrive, so that a press
// released within the same frame, and a key pressed again before the next frame, still count;
// called once the window is open.
void count_presses();

std::vector<Action> gather_actions(const Layout& layout, const EditorState& state, float mouse_x,
                                   float mouse_y);

#endif  // QUORVEL_EDITOR_INPUT_H
