// The cube in 3D: 26 cubies with coloured stickers, seen from the corner between Up, Front and
// Right (white on top, green in front), a face turn animated as it happens, and an orbit that a
// right-button drag turns. Also the arrow drawn on a grid to show which way its face turns.
#ifndef QUORVEL_EDITOR_CUBE_VIEW_H
#define QUORVEL_EDITOR_CUBE_VIEW_H

#include "playback.h"
#include "raylib.h"

// The camera of an orbit, looking at the cube's centre.
Camera3D orbit_camera(const playback::Orbit& orbit);

// Draws the cube into target (a render texture the size of the view): the stickers (palette
// indices 0..5, kGrey in its grey, anything else unpainted) and, while turn is active, its layer
// part way round.
void render_cube_view(RenderTexture2D target, const playback::Orbit& orbit,
                      const playback::Stickers& shown, const playback::TurnAnimation& turn,
                      const Color palette[7], Color background);

// A round arrow over a grid whose centre is at centre: clockwise for a quarter turn,
// counterclockwise for an inverse one, and clockwise marked "2" for a half turn.
void draw_turn_arrow(Vector2 centre, int move);

#endif  // QUORVEL_EDITOR_CUBE_VIEW_H
