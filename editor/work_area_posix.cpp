// Kept in its own file: Xlib's names (Font, Color's neighbours...) clash with raylib's.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cstdlib>
#include <cstring>

#include "window_scale.h"

namespace {

// The desktop's font resolution (Xft.dpi, as desktops set it for a dense screen) over the usual
// 96, or 1 when none is set.
float resource_scale(Display* display) {
  const char* resources = XResourceManagerString(display);
  if (resources == nullptr) return 1.0f;
  XrmInitialize();
  XrmDatabase db = XrmGetStringDatabase(resources);
  if (db == nullptr) return 1.0f;
  float scale = 1.0f;
  char* type = nullptr;
  XrmValue value{};
  if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && type != nullptr &&
      std::strcmp(type, "String") == 0 && value.addr != nullptr) {
    const double dpi = std::atof(value.addr);
    if (dpi >= 48.0 && dpi <= 960.0) scale = static_cast<float>(dpi / 96.0);
  }
  XrmDestroyDatabase(db);
  return scale;
}

}  // namespace

WorkArea screen_work_area() {
  WorkArea area;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return area;
  const int screen = DefaultScreen(display);
  area.width = DisplayWidth(display, screen);
  area.height = DisplayHeight(display, screen);
  area.scale = resource_scale(display);
  // A window manager says which part its panels leave free (x, y, width, height per desktop;
  // the first desktop's is taken).
  const Atom workarea = XInternAtom(display, "_NET_WORKAREA", True);
  if (workarea != None) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, RootWindow(display, screen), workarea, 0, 4, False, XA_CARDINAL,
                           &type, &format, &items, &after, &data) == Success &&
        data != nullptr) {
      if (format == 32 && items >= 4) {
        const long* box = reinterpret_cast<const long*>(data);
        if (box[2] > 0 && box[3] > 0) {
          area.x = static_cast<int>(box[0]);
          area.y = static_cast<int>(box[1]);
          area.width = static_cast<int>(box[2]);
          area.height = static_cast<int>(box[3]);
        }
      }
      XFree(data);
    }
  }
  XCloseDisplay(display);
  return area;
}
