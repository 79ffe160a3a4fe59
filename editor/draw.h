// Drawing the window from the editor state: one function per area, each only reading the state.
#ifndef QUORVEL_EDITOR_DRAW_H
#define QUORVEL_EDITOR_DRAW_H

#include "editor_state.h"
#include "layout.h"

// Everything of one frame, between BeginDrawing and EndDrawing.
void draw_frame(const EditorState& state, const Layout& layout);

void draw_palette(const EditorState& state, const Layout& layout);
void draw_grids(const EditorState& state, const Layout& layout);
void draw_solve_button(const Layout& layout);
void draw_result(const EditorState& state, const Layout& layout);

#endif  // QUORVEL_EDITOR_DRAW_H
