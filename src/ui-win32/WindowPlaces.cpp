/*
 * Translates between a window's normal rectangle in pixels and a stored place with a
 * dpi-independent client size. RestorePlace scales the size up and then adds the frame; PlaceOf
 * removes the frame and then scales down, so a round trip needs the right frame and dpi on both
 * sides.
 */
#include "ui-win32/WindowPlaces.h"

#include <vector>

#include "ui-win32/DpiScale.h"

namespace orvalis {

namespace {

// The usable areas of the monitors there are now.
std::vector<WindowPlace> Screens() {
  std::vector<WindowPlace> screens;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, LPRECT, LPARAM list) -> BOOL {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (GetMonitorInfoW(monitor, &info) != FALSE) {
          const RECT& r = info.rcWork;
          reinterpret_cast<std::vector<WindowPlace>*>(list)->push_back(
              {r.left, r.top, r.right - r.left, r.bottom - r.top});
        }
        // Continues the enumeration even when this monitor could not be read.
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&screens));
  return screens;
}

// What the frame adds to the client area: the frame around a client area of nothing.
SIZE Margins(WindowFrame frame, int dpi) {
  return FrameSize(SIZE{0, 0}, frame.style, frame.extendedStyle, frame.menu, dpi);
}

} // namespace

bool RestorePlace(HWND window, const std::optional<WindowPlace>& place, WindowFrame frame,
                  int dpi) {
  if (!place || !ReachableOnScreens(*place, Screens()))
    return false;
  const SIZE margins = Margins(frame, dpi);
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  // Read first so that the fields not set below go back as they were.
  GetWindowPlacement(window, &placement);
  placement.rcNormalPosition =
      RECT{place->x, place->y, place->x + Scaled(place->width, dpi) + margins.cx,
           place->y + Scaled(place->height, dpi) + margins.cy};
  // Setting a placement also applies its show command: a hidden window stays hidden, while a
  // visible one that is minimised or maximised returns to normal.
  placement.showCmd = IsWindowVisible(window) != FALSE ? SW_SHOWNORMAL : SW_HIDE;
  return SetWindowPlacement(window, &placement) != FALSE;
}

std::optional<WindowPlace> PlaceOf(HWND window, WindowFrame frame, int dpi) {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (GetWindowPlacement(window, &placement) == FALSE)
    return std::nullopt;
  const SIZE margins = Margins(frame, dpi);
  const RECT& r = placement.rcNormalPosition;
  // At 144 dpi, a frame 620 wide with margins of 20 gives 600 * 96 / 144 = 400.
  return WindowPlace{r.left, r.top, MulDiv(r.right - r.left - margins.cx, kDesignDpi, dpi),
                     MulDiv(r.bottom - r.top - margins.cy, kDesignDpi, dpi)};
}

} // namespace orvalis
