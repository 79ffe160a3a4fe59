// Kept apart from raylib's header: Xlib's names clash with raylib's.
#include "clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>

namespace {

// How long the owner may take to answer, and, for a text sent in parts, to send each part.
constexpr auto kAnswerWait = std::chrono::seconds(2);

using Clock = std::chrono::steady_clock;

Atom clipboard_atom(Display* display) {
  return XInternAtom(display, "CLIPBOARD", False);
}

// Waits until `end` for the next event of the given type on `window`; false when none came.
bool wait_for_event(Display* display, Window window, int type, Clock::time_point end,
                    XEvent& event) {
  while (true) {
    while (XPending(display) > 0) {
      XNextEvent(display, &event);
      if (event.type == type && event.xany.window == window) return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0) return false;
    pollfd p{ConnectionNumber(display), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left.count()));
  }
}

// Reads the property holding (a part of) the text, deleting it when read whole, and adds its
// bytes to text when it holds text: all of them, or more than max_bytes when it has more.
// Returns the property's type.
Atom take_property(Display* display, Window window, Atom property, Atom utf8, size_t max_bytes,
                   std::string& text) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The length is counted in 32-bit units: one more than max_bytes needs.
  const long units = static_cast<long>(max_bytes / 4 + 1);
  if (XGetWindowProperty(display, window, property, 0, units, True, AnyPropertyType, &type, &format,
                         &count, &after, &data) != Success) {
    return None;
  }
  if (data != nullptr) {
    if ((type == utf8 || type == XA_STRING) && format == 8) {
      text.append(reinterpret_cast<const char*>(data), count);
    }
    XFree(data);
  }
  return type;
}

// The owner's text, read no further than a few bytes past max_bytes; "" when there is none or the
// owner does not answer in time. A large text comes in parts (the INCR protocol): each part is put
// into the property, and taking it (deleting the property) asks for the next, until an empty one.
std::string ask_owner(Display* display, Window owner, size_t max_bytes) {
  if (owner == None) return std::string();
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const Atom incr = XInternAtom(display, "INCR", False);
  const Atom property = XInternAtom(display, "QUORVEL_CLIPBOARD", False);
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(display, window, PropertyChangeMask);
  XConvertSelection(display, clipboard_atom(display), utf8, property, window, CurrentTime);
  XFlush(display);

  std::string text;
  XEvent event;
  if (wait_for_event(display, window, SelectionNotify, Clock::now() + kAnswerWait, event) &&
      event.xselection.property != None &&
      take_property(display, window, property, utf8, max_bytes, text) == incr) {
    // Deleting the INCR property (done above) starts the transfer.
    XFlush(display);
    bool complete = false;
    while (!complete && text.size() <= max_bytes) {
      if (!wait_for_event(display, window, PropertyNotify, Clock::now() + kAnswerWait, event)) {
        break;
      }
      if (event.xproperty.atom != property || event.xproperty.state != PropertyNewValue) continue;
      const size_t before = text.size();
      take_property(display, window, property, utf8, max_bytes - text.size(), text);
      XFlush(display);
      complete = text.size() == before;
    }
    // A transfer that stopped before its end is no text at all, unless it is too long anyway.
    if (!complete && text.size() <= max_bytes) text.clear();
  }
  XDestroyWindow(display, window);
  return text;
}

}  // namespace

std::string read_clipboard_text(size_t max_bytes) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return std::string();
  std::string text =
      ask_owner(display, XGetSelectionOwner(display, clipboard_atom(display)), max_bytes);
  XCloseDisplay(display);
  return text;
}
