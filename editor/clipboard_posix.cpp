// The clipboard on X11 (clipboard.h): reading another program's text, and putting text on it
// exactly as given. Kept apart from raylib's header: Xlib's names clash with raylib's.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "clipboard.h"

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

namespace {

// The clipboard's owner: a window of its own on a connection of its own, served by one thread
// that makes every X call on that connection. Other threads only hand it text and wake it.
struct Owner {
  Display* display = nullptr;
  ::Window window = 0;
  Atom clipboard = 0, targets = 0, utf8 = 0, text = 0;
  int wake[2] = {-1, -1};  // a pipe: a byte written wakes the thread
  std::thread thread;

  std::mutex mutex;  // guards what follows
  std::string content;
  bool offer = false;  // content is new: take the selection
  bool quit = false;
};

std::mutex g_mutex;
Owner* g_owner = nullptr;

void answer(Owner& o, const XSelectionRequestEvent& request) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = request.display;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.time = request.time;
  reply.property = 0;  // refused, unless a target below is served
  // Old clients name no property: the target's name serves as one.
  const Atom property = request.property != 0 ? request.property : request.target;
  if (request.target == o.targets) {
    const Atom offered[] = {o.targets, o.utf8, XA_STRING, o.text};
    XChangeProperty(o.display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(offered), 4);
    reply.property = property;
  } else if (request.target == o.utf8 || request.target == XA_STRING || request.target == o.text) {
    std::string content;
    {
      std::lock_guard lock(o.mutex);
      content = o.content;
    }
    const Atom type = request.target == o.text ? o.utf8 : request.target;
    XChangeProperty(o.display, request.requestor, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(content.data()),
                    static_cast<int>(content.size()));
    reply.property = property;
  }
  XEvent event{};
  event.xselection = reply;
  XSendEvent(o.display, request.requestor, False, 0, &event);
  XFlush(o.display);
}

void serve(Owner* o) {
  while (true) {
    {
      std::lock_guard lock(o->mutex);
      if (o->quit) break;
      if (o->offer) {
        XSetSelectionOwner(o->display, o->clipboard, o->window, CurrentTime);
        XFlush(o->display);
        o->offer = false;
      }
    }
    while (XPending(o->display) > 0) {
      XEvent event;
      XNextEvent(o->display, &event);
      if (event.type == SelectionRequest) answer(*o, event.xselectionrequest);
    }
    pollfd fds[2] = {{ConnectionNumber(o->display), POLLIN, 0}, {o->wake[0], POLLIN, 0}};
    if (poll(fds, 2, -1) > 0 && (fds[1].revents & POLLIN) != 0) {
      char bytes[16];
      if (read(o->wake[0], bytes, sizeof bytes) < 0) continue;
    }
  }
  XDestroyWindow(o->display, o->window);
  XCloseDisplay(o->display);
}

void wake(Owner& o) {
  const char byte = 1;
  if (write(o.wake[1], &byte, 1) < 0) return;  // the pipe is full: the thread is awake anyway
}

Owner* start_owner() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return nullptr;
  auto* o = new Owner;
  o->display = display;
  o->window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  o->clipboard = XInternAtom(display, "CLIPBOARD", False);
  o->targets = XInternAtom(display, "TARGETS", False);
  o->utf8 = XInternAtom(display, "UTF8_STRING", False);
  o->text = XInternAtom(display, "TEXT", False);
  if (pipe(o->wake) != 0) {
    XDestroyWindow(display, o->window);
    XCloseDisplay(display);
    delete o;
    return nullptr;
  }
  o->thread = std::thread(serve, o);
  return o;
}

}  // namespace

bool set_clipboard_text(const std::string& text) {
  std::lock_guard lock(g_mutex);
  if (g_owner == nullptr) g_owner = start_owner();
  if (g_owner == nullptr) return false;
  {
    std::lock_guard content_lock(g_owner->mutex);
    g_owner->content = text;
    g_owner->offer = true;
  }
  wake(*g_owner);
  return true;
}

void close_clipboard() {
  std::lock_guard lock(g_mutex);
  if (g_owner == nullptr) return;
  {
    std::lock_guard content_lock(g_owner->mutex);
    g_owner->quit = true;
  }
  wake(*g_owner);
  g_owner->thread.join();
  close(g_owner->wake[0]);
  close(g_owner->wake[1]);
  delete g_owner;
  g_owner = nullptr;
}
