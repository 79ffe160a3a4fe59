// How the window's frame fits the window: the frame is laid out for kWindowWidth x
// kWindowHeight, and a window of any other size shows it scaled to fit, centred, with the mouse
// mapped back into the frame's coordinates, so that every hit test follows what is drawn.
#ifndef QUORVEL_EDITOR_WINDOW_SCALE_H
#define QUORVEL_EDITOR_WINDOW_SCALE_H

#include "layout.h"

// Where the frame stands in a window: frame point (x, y) is drawn at window pixel
// (left + scale * x, top + scale * y).
struct FrameFit {
  float scale = 1.0f;
  int left = 0, top = 0;
};

// The fit of the frame in a window of width x height pixels: the largest scale at which the
// whole frame shows, centred in whole pixels. Exactly kWindowWidth x kWindowHeight gives scale 1
// at the origin, the frame pixel for pixel; an empty window (minimised) gives that too.
FrameFit fit_frame(int width, int height);

// The frame point under a window pixel.
struct FramePoint {
  float x = 0, y = 0;
};
FramePoint to_frame(const FrameFit& fit, float window_x, float window_y);

// The part of a screen that windows may take (without the panels and docks of the desktop), in
// pixels, and the screen's scale factor (1 on a screen of ordinary density, 2 on one of twice
// as many pixels per inch).
struct WorkArea {
  int x = 0, y = 0, width = 0, height = 0;
  float scale = 1.0f;
};

struct WindowSize {
  int width = 0, height = 0;
};
struct WindowPosition {
  int x = 0, y = 0;
};

// Room left around a window for the frame a window manager draws (title bar and borders).
inline constexpr int kDecorationWidth = 16;
inline constexpr int kDecorationHeight = 48;
// A window never opens smaller than this part of the frame's size.
inline constexpr float kSmallestOpeningScale = 0.4f;

// The size to open the window at: the frame's size times the screen's scale factor, made smaller
// (keeping its shape) until it fits the work area with its decorations. An unknown work area
// (zero) leaves the frame's size times the scale factor.
WindowSize opening_size(const WorkArea& area);

// Where a window of that size goes (the top-left corner of its decorations): centred in the
// work area with room for the decorations below the top edge.
WindowPosition opening_position(const WorkArea& area, WindowSize size);

// Implemented per system (work_area_posix.cpp, work_area_windows.cpp), before the window opens:
// the work area of the screen the window opens on, and its scale factor; zero sizes when the
// system does not tell. On Windows this also makes the program draw its own pixels at every
// scale factor (else the system would enlarge a small window's pixels, blurred).
WorkArea screen_work_area();

#endif  // QUORVEL_EDITOR_WINDOW_SCALE_H
