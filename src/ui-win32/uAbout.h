#pragma once

#include <windows.h>

#include "ui-win32/uComponents.h"

namespace orvalis {

// The project's own page, opened by the Website button.
inline constexpr const wchar_t* kWebsite = L"" ORVALIS_WEBSITE;

// The About box: the program's picture, its terms and credits, the Website and OK buttons,
// from the dialog template TFORM2. Made once at start-up, which loads the picture at each
// of its sizes, and shown modally, centred on the screen, on every AboutItemClick, laid out
// at the dpi of its monitor with the picture of the nearest size not above it.
class TForm2 {
public:
  explicit TForm2(HINSTANCE instance);
  ~TForm2();
  TForm2(const TForm2&) = delete;
  TForm2& operator=(const TForm2&) = delete;

  // Returns when the box is closed by OK, its close button or Alt+F4.
  void ShowModal(HWND owner);

  // The picture at the dpi the box was last laid out at.
  TAlphaImage& AboutPicture() { return AboutPictures_[pictureIndex_]; }

private:
  static INT_PTR CALLBACK DialogProc(HWND box, UINT message, WPARAM w, LPARAM l);
  INT_PTR OnMessage(HWND box, UINT message, WPARAM w, LPARAM l);
  void AboutFormCreate();
  void LayOut(HWND box, int dpi);
  void ApplyDpi(HWND box, int dpi);

  HINSTANCE instance_;
  TAlphaImage AboutPictures_[3]; // at 1, 1.5 and 2 times the designed size
  int pictureIndex_ = 0;
  HFONT font_ = nullptr; // the font of its last layout
};

// Loads a "PNG" resource of the program into the control's loader; a missing or broken
// picture leaves the control empty, without a message.
void LoadResourcePicture(HINSTANCE instance, TAlphaImage& image, int resource);

} // namespace orvalis
