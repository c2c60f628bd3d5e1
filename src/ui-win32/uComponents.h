#pragma once

// uComponents: TAlphaImage, the About box's picture control, on the Win32 API.

#include <windows.h>

#include <cstdint>
#include <vector>

#include "imaging/uImageLoader.h"

namespace orvalis {

// A picture with an alpha channel on a dialog: a child window of the class TAlphaImage
// that paints its loader's picture centred in its bounds, blended over the dialog's face
// colour in a device-independent bitmap, so transparent parts show the dialog. It notices
// no load by itself: callers load, then ask for a repaint.
class TAlphaImage {
public:
  TAlphaImage() = default;
  TAlphaImage(const TAlphaImage&) = delete;
  TAlphaImage& operator=(const TAlphaImage&) = delete;

  // Registers the window class once per program.
  static void Register(HINSTANCE instance);
  // Shows this control's picture in a window of the class (made by a dialog template).
  void Attach(HWND control);

  TRImageLoader& ImageLoader() { return loader_; }
  const TRImageLoader& ImageLoader() const { return loader_; }

  // What the control shows at a size: the background with the picture blended over it, as
  // 32-bit pixels (blue, green, red, 0), top row first.
  std::vector<uint32_t> Render(int32_t width, int32_t height, COLORREF background) const;

private:
  static LRESULT CALLBACK WindowProc(HWND control, UINT message, WPARAM w, LPARAM l);
  void Paint(HWND control);

  TRImageLoader loader_;
};

} // namespace orvalis
