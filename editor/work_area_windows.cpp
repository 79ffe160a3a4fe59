// Kept in its own file: <windows.h> names clash with raylib's.
#include <windows.h>

#include "window_scale.h"

WorkArea screen_work_area() {
  // The program draws its own pixels at every scale factor; the system's DPI is then the real
  // one.
  SetProcessDPIAware();
  WorkArea area;
  RECT work{};
  if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
    area.x = static_cast<int>(work.left);
    area.y = static_cast<int>(work.top);
    area.width = static_cast<int>(work.right - work.left);
    area.height = static_cast<int>(work.bottom - work.top);
  }
  if (HDC screen = GetDC(nullptr)) {
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    if (dpi > 0) area.scale = static_cast<float>(dpi) / 96.0f;
    ReleaseDC(nullptr, screen);
  }
  return area;
}
