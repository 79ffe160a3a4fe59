// Kept apart from raylib's header: Xlib's names clash with raylib's.
#include "clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>

namespace {

constexpr auto kAnswerWait = std::chrono::seconds(2);

Atom clipboard_atom(Display* display) {
  return XInternAtom(display, "CLIPBOARD", False);
}

// The owner's text; "" when there is none or the owner does not answer in time.
std::string ask_owner(Display* display, Window owner) {
  if (owner == None) return std::string();
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const Atom property = XInternAtom(display, "QUORVEL_CLIPBOARD", False);
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XConvertSelection(display, clipboard_atom(display), utf8, property, window, CurrentTime);
  XFlush(display);

  std::string text;
  const auto end = std::chrono::steady_clock::now() + kAnswerWait;
  bool answered = false;
  while (!answered) {
    while (!answered && XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != SelectionNotify || event.xselection.requestor != window) continue;
      answered = true;
      if (event.xselection.property == None) break;
      Atom type = None;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      // At most 64 KiB: far more than any cube or move text.
      if (XGetWindowProperty(display, window, property, 0, 16384, True, AnyPropertyType, &type,
                             &format, &count, &after, &data) == Success &&
          data != nullptr) {
        if ((type == utf8 || type == XA_STRING) && format == 8) {
          text.assign(reinterpret_cast<const char*>(data), count);
        }
        XFree(data);
      }
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (answered || left.count() <= 0) break;
    pollfd p{ConnectionNumber(display), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left.count()));
  }
  XDestroyWindow(display, window);
  return text;
}

}  // namespace

std::string read_clipboard_text() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return std::string();
  std::string text = ask_owner(display, XGetSelectionOwner(display, clipboard_atom(display)));
  XCloseDisplay(display);
  return text;
}
