// Drawing the window from the editor state: one function per area, each only reading the state.
#ifndef QUORVEL_EDITOR_DRAW_H
#define QUORVEL_EDITOR_DRAW_H

#include "editor_state.h"
#include "layout.h"
#include "raylib.h"
#include "window_scale.h"

// Everything of one frame, between BeginDrawing and EndDrawing, placed in the window as fit says.
// cube_view is a square render texture (of the size of layout.cube_view, or larger in an
// enlarged frame), into which the 3D cube is drawn.
void draw_frame(const EditorState& state, const Layout& layout, RenderTexture2D cube_view,
                const FrameFit& fit);

void draw_palette(const EditorState& state, const Layout& layout);
void draw_grids(const EditorState& state, const Layout& layout);
void draw_solve_button(const Layout& layout);
void draw_colour_counts(const EditorState& state, const Layout& layout);
void draw_result(const EditorState& state, const Layout& layout);
// The playback buttons, the move counter, the move in words and the arrow on its grid.
void draw_playback(const EditorState& state, const Layout& layout);
void draw_shorter(const EditorState& state, const Layout& layout);
// Draws the 3D cube into target (before the frame, as a render texture resets the drawing's
// transform), then shows target in its box.
void render_cube(const EditorState& state, RenderTexture2D target);
void draw_cube_view(const Layout& layout, RenderTexture2D target);
void draw_solving(const EditorState& state, const Layout& layout);
void draw_check(const EditorState& state, const Layout& layout);
void draw_tools(const EditorState& state, const Layout& layout);
void draw_tables_note(const EditorState& state, const Layout& layout);
// The buttons of Ctrl+C and Ctrl+Shift+C, and "Copied" after a copy.
void draw_copy(const EditorState& state, const Layout& layout);

#endif  // QUORVEL_EDITOR_DRAW_H
