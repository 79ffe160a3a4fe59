// Kept in its own file: Xlib's names (Font, Color's neighbours...) clash with raylib's.
#include "display_check.h"

#include <X11/Xlib.h>

#include <cstdlib>

bool graphical_display_available() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || name[0] == '\0') return false;
  Display* display = XOpenDisplay(name);
  if (display == nullptr) return false;
  XCloseDisplay(display);
  return true;
}
