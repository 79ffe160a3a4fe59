// Whether an X display can be opened, checked before raylib touches it (raylib's desktop backend
// may crash or abort without one).
#ifndef QUORVEL_EDITOR_DISPLAY_CHECK_H
#define QUORVEL_EDITOR_DISPLAY_CHECK_H

// True when DISPLAY is set to a non-empty value and that display can be opened.
bool graphical_display_available();

#endif  // QUORVEL_EDITOR_DISPLAY_CHECK_H
