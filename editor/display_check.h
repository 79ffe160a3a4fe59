// Whether an X display can be opened, checked before raylib touches it (raylib's desktop backend
// crashes without one). X11 only (display_check.cpp); on Windows (display_check_win32.cpp) there
// is nothing to check and the answer is always true.
#ifndef QUORVEL_EDITOR_DISPLAY_CHECK_H
#define QUORVEL_EDITOR_DISPLAY_CHECK_H

// True when DISPLAY is set to a non-empty value and that display answered within a few seconds
// (a server that accepts the connection but never answers counts as no display). The connection
// stays open until release_display_check(): an X server with no client left resets itself, and a
// connection made during that reset (raylib's own, right after this check) is refused.
bool graphical_display_available();

// Closes the connection the check kept open; call it once the window is open.
void release_display_check();

#endif  // QUORVEL_EDITOR_DISPLAY_CHECK_H
