// The faces the 3D view hides (Left, Back, Down): a second, smaller view of the same cube from
// the opposite corner, left of the grids, turning with the first.
#ifndef QUORVEL_EDITOR_HIDDEN_VIEW_H
#define QUORVEL_EDITOR_HIDDEN_VIEW_H

#include "editor_state.h"
#include "layout.h"
#include "raylib.h"

// Renders the view into its texture (made on the first call): before the frame is drawn, as a
// render texture resets the frame's scaling.
void render_hidden_view(const EditorState& state, const Layout& layout, const Color palette[6],
                        Color background);
// Draws the rendered view in its place.
void draw_hidden_view(const Layout& layout);
// Lets the render texture go; called before the window closes.
void unload_hidden_view();

#endif  // QUORVEL_EDITOR_HIDDEN_VIEW_H
