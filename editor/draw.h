// Drawing the window from the editor state: one function per area, each only reading the state.
#ifndef QUORVEL_EDITOR_DRAW_H
#define QUORVEL_EDITOR_DRAW_H

#include "editor_state.h"
#include "layout.h"
#include "raylib.h"

// Everything of one frame, between BeginDrawing and EndDrawing. cube_view is a render texture
// of the size of layout.cube_view, into which the 3D cube is drawn.
void draw_frame(const EditorState& state, const Layout& layout, RenderTexture2D cube_view);

void draw_palette(const EditorState& state, const Layout& layout);
void draw_grids(const EditorState& state, const Layout& layout);
void draw_solve_button(const Layout& layout);
void draw_colour_counts(const EditorState& state, const Layout& layout);
void draw_result(const EditorState& state, const Layout& layout);
// The playback buttons, the move counter, the move in words and the arrow on its grid.
void draw_playback(const EditorState& state, const Layout& layout);
void draw_shorter(const EditorState& state, const Layout& layout);
void draw_cube_view(const EditorState& state, const Layout& layout, RenderTexture2D target);
void draw_solving(const EditorState& state, const Layout& layout);
void draw_check(const EditorState& state, const Layout& layout);
void draw_tools(const EditorState& state, const Layout& layout);
void draw_tables_note(const EditorState& state, const Layout& layout);

#endif  // QUORVEL_EDITOR_DRAW_H
