/*
 * Paints a picture centred on the dialog face colour inside a child control. Register must run
 * before such a control is created; Attach then stores the image object's address in the control's
 * user data, where WindowProc finds it on WM_PAINT. Paint has Render compose the pixels in memory
 * and copies them to the screen in one step, which avoids flicker.
 */
#include "ui-win32/uComponents.h"

#include <cstring>

#include "ui-win32/ErrorBox.h"
#include "ui-win32/ResourceIds.h"
#include "ui-win32/WindowClass.h"

namespace orvalis {

void TAlphaImage::Register(HINSTANCE instance) {
  RegisterWindowClass(instance, ORVALIS_ALPHA_IMAGE_CLASS, WindowProc, nullptr);
}

void TAlphaImage::Attach(HWND control) {
  // Only a pointer is kept, so this object must outlive its use by the control. Attaching another
  // image replaces it.
  SetWindowLongPtrW(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  InvalidateRect(control, nullptr, FALSE);
}

std::vector<uint32_t> TAlphaImage::Render(int32_t width, int32_t height,
                                          COLORREF background) const {
  if (width <= 0 || height <= 0)
    return {};
  // COLORREF keeps red in its lowest byte, the pixels keep blue there: RGB(240, 200, 16) is
  // 0x0010C8F0 and becomes 0x00F0C810.
  const uint32_t face = (static_cast<uint32_t>(GetRValue(background)) << 16) |
                        (static_cast<uint32_t>(GetGValue(background)) << 8) | GetBValue(background);
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), face);
  const TImageInfo& info = loader_.Info;
  // Centred; a picture larger than the control gets a negative offset and is cut evenly.
  const int32_t x = (width - info.Width) / 2;
  // In a control 148 high, a picture of 100 starts at 24 and one of 200 at -26.
  const int32_t y = (height - info.Height) / 2;
  const TSurface surface{reinterpret_cast<uint8_t*>(pixels.data()), width, height, width * 4};
  loader_.Draw(surface, TRect{x, y, x + info.Width, y + info.Height});
  return pixels;
}

void TAlphaImage::Paint(HWND control) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(control, &paint);
  RECT area;
  GetClientRect(control, &area);
  const std::vector<uint32_t> pixels = Render(area.right, area.bottom, GetSysColor(COLOR_BTNFACE));
  if (!pixels.empty()) {
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = area.right;
    format.bmiHeader.biHeight = -area.bottom; // top row first
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(dc, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (section != nullptr) {
      // One copy is enough because rows of 32-bit pixels have no padding in either buffer.
      std::memcpy(bits, pixels.data(), pixels.size() * sizeof pixels[0]);
      HDC memory = CreateCompatibleDC(dc);
      const HGDIOBJ old = SelectObject(memory, section);
      BitBlt(dc, 0, 0, area.right, area.bottom, memory, 0, 0, SRCCOPY);
      SelectObject(memory, old);
      DeleteDC(memory);
      DeleteObject(section);
    }
  }
  // Reached also when the area is empty, since BeginPaint must be paired with EndPaint.
  EndPaint(control, &paint);
}

LRESULT CALLBACK TAlphaImage::WindowProc(HWND control, UINT message, WPARAM w, LPARAM l) {
  auto* self = reinterpret_cast<TAlphaImage*>(GetWindowLongPtrW(control, GWLP_USERDATA));
  if (message == WM_ERASEBKGND)
    return 1; // Paint covers the whole area
  if (message != WM_PAINT)
    return DefWindowProcW(control, message, w, l);
  // Until Attach has run there is no image, and the control shows the plain face colour.
  if (self == nullptr) {
    PAINTSTRUCT paint;
    BeginPaint(control, &paint);
    FillRect(paint.hdc, &paint.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
    EndPaint(control, &paint);
    return 0;
  }
  return Guarded<LRESULT>(control, 0, [&]() -> LRESULT {
    self->Paint(control);
    return 0;
  });
}

} // namespace orvalis
