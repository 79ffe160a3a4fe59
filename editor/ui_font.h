// The font of the texts the window adds to its frame: DejaVu Sans, built into the program (so
// nothing is looked for on the system), in sizes that read easily. The frame's own texts (the
// palette, the faces' names, the button and the solution line) keep raylib's default font.
#ifndef QUORVEL_EDITOR_UI_FONT_H
#define QUORVEL_EDITOR_UI_FONT_H

#include <string>
#include <vector>

#include "raylib.h"

// Pixel sizes in the frame: hints, and everything else (reasons, notices, buttons, status).
inline constexpr int kUiSmall = 14;
inline constexpr int kUiText = 17;

// The glyphs are made for the scale the frame is drawn at (whole pixels on every screen); a new
// scale makes them anew on the next use. Needs the window to be open.
void set_ui_font_scale(float frame_scale);
void unload_ui_fonts();

// Text at (x, y) in frame pixels, its top at y, in the given size.
void draw_ui_text(const std::string& text, int x, int y, int size, Color colour);
// Text reading upwards, its baseline's start at (x, y): along the left side of a grid.
void draw_ui_text_up(const std::string& text, int x, int y, int size, Color colour);
// Its width in frame pixels.
int measure_ui_text(const std::string& text, int size);

// The words of text in rows of at most width pixels in that size, broken at blanks (a single
// word wider than that keeps a row of its own).
std::vector<std::string> wrap_ui_text(const std::string& text, int width, int size);

#endif  // QUORVEL_EDITOR_UI_FONT_H
