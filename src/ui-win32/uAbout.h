#pragma once

#include <windows.h>

#include "ui-win32/uComponents.h"

namespace orvalis {

// The project's own page, opened by the Website button.
inline constexpr const wchar_t* kWebsite = L"" ORVALIS_WEBSITE;

// The About box: the program's picture, its terms and credits, the Website and OK buttons,
// from the dialog template TFORM2. Made once at start-up, which loads the picture, and
// shown modally, centred on the screen, on every AboutItemClick.
class TForm2 {
public:
  explicit TForm2(HINSTANCE instance);

  // Returns when the box is closed by OK, its close button or Alt+F4.
  void ShowModal(HWND owner);

  TAlphaImage& AboutPicture() { return AboutPicture_; }

private:
  static INT_PTR CALLBACK DialogProc(HWND box, UINT message, WPARAM w, LPARAM l);
  INT_PTR OnMessage(HWND box, UINT message, WPARAM w, LPARAM l);
  void AboutFormCreate();
  void LayOut(HWND box);

  HINSTANCE instance_;
  TAlphaImage AboutPicture_;
};

// Loads a "PNG" resource of the program into the control's loader; a missing or broken
// picture leaves the control empty, without a message.
void LoadResourcePicture(HINSTANCE instance, TAlphaImage& image, int resource);

} // namespace orvalis
