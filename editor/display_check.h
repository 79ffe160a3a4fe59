// Whether an X display can be opened, checked before raylib touches it (raylib's desktop backend
// crashes without one). X11 only (display_check_posix.cpp); on Windows
// (display_check_windows.cpp) there is nothing to check and the answer is always true.
#ifndef QUORVEL_EDITOR_DISPLAY_CHECK_H
#define QUORVEL_EDITOR_DISPLAY_CHECK_H

// True when DISPLAY is set to a non-empty value and that display answered within a few seconds
// (a server that accepts the connection but never answers counts as no display). The connection
// stays open until release_display_check(): an X server with no client left resets itself, and a
// connection made during that reset (raylib's own, right after this check) is refused.
bool graphical_display_available();

// Closes the connection the check kept open; call it once the window is open.
void release_display_check();

// What the program says, on standard error, when it finds no display it can use.
inline constexpr const char* kNoDisplayMessage =
    "quorvel: no graphical display found (DISPLAY is not set or cannot be opened); run it on a "
    "desktop session or under Xvfb.\n";

// raylib's start-up opens a display connection of its own, which waits for good on a server that
// answered the check but answers no more. Between watch_window_start() and window_start_done()
// the same time limit as the check's holds: past it the program prints kNoDisplayMessage and
// ends with status 1. (Windows: nothing to watch.)
void watch_window_start();
void window_start_done();

#endif  // QUORVEL_EDITOR_DISPLAY_CHECK_H
