// On Windows the desktop is always there for a program started from it: nothing to check.
#include "display_check.h"

bool graphical_display_available() {
  return true;
}

void release_display_check() {}

void watch_window_start() {}

void window_start_done() {}
