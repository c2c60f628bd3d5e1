/*
 * Turns sizes laid out at kDesignDpi into pixels for a given DPI, for controls, window frames, the
 * font and the choice of picture size. Where user32 lacks a per-monitor function, or its call
 * fails, the older system-wide one is used.
 */
#include "ui-win32/DpiScale.h"

#include <algorithm>

namespace orvalis {

namespace {

// The per-monitor functions of user32 are looked up at run time: Windows 7 has none of them.
template <typename Function> Function User32Function(const char* name) {
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (user32 == nullptr)
    return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

} // namespace

int Scaled(int designed, int dpi) {
  return MulDiv(designed, dpi, kDesignDpi);
}

RECT PlacedRect(const Placement& place, SIZE designed, int dpi, SIZE client) {
  const int left = Scaled(place.left, dpi);
  const int top = Scaled(place.top, dpi);
  int width = Scaled(place.width, dpi);
  int height = Scaled(place.height, dpi);
  // Keeps the scaled right margin instead of the width. At the design DPI, left 10 and width 380
  // in a design 400 wide leave a margin of 10, so a client 500 wide gives 480.
  if (place.right)
    width = client.cx - left - Scaled(designed.cx - place.left - place.width, dpi);
  if (place.bottom)
    height = client.cy - top - Scaled(designed.cy - place.top - place.height, dpi);
  // A client area smaller than the margins gives an empty rectangle, not a negative size.
  return RECT{left, top, left + std::max(0, width), top + std::max(0, height)};
}

void PlaceControls(HWND parent, std::span<const Placement> table, SIZE designed, int dpi,
                   bool repaint) {
  RECT client;
  GetClientRect(parent, &client);
  for (const Placement& place : table) {
    const RECT r = PlacedRect(place, designed, dpi, SIZE{client.right, client.bottom});
    MoveWindow(GetDlgItem(parent, place.id), r.left, r.top, r.right - r.left, r.bottom - r.top,
               repaint);
  }
}

int WindowDpi(HWND window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
  if (getDpiForWindow != nullptr) {
    const UINT dpi = getDpiForWindow(window);
    if (dpi != 0)
      return static_cast<int>(dpi);
  }
  // Falls back to the DPI of the screen, and to kDesignDpi if that cannot be read either.
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen != nullptr)
    ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kDesignDpi;
}

SIZE FrameSize(SIZE designed, DWORD style, DWORD extendedStyle, bool menu, int dpi) {
  using AdjustForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static const auto adjustForDpi = User32Function<AdjustForDpiFunction>("AdjustWindowRectExForDpi");
  RECT frame{0, 0, Scaled(designed.cx, dpi), Scaled(designed.cy, dpi)};
  if (adjustForDpi == nullptr ||
      !adjustForDpi(&frame, style, menu, extendedStyle, static_cast<UINT>(dpi)))
    AdjustWindowRectEx(&frame, style, menu, extendedStyle);
  return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

HFONT ProgramFont(int dpi) {
  constexpr int kPoints = 8;
  // A negative height sets the character height without internal leading: 8 points at 96 DPI give
  // -11. The caller owns the font.
  return CreateFontW(-MulDiv(kPoints, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
}

int PictureScaleIndex(int dpi) {
  // The larger step is tested first, as it also meets the condition for one and a half times the
  // design DPI.
  if (dpi >= 2 * kDesignDpi)
    return 2;
  if (2 * dpi >= 3 * kDesignDpi)
    return 1;
  return 0;
}

} // namespace orvalis
