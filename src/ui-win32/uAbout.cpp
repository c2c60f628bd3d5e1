#include "ui-win32/uAbout.h"

#include <shellapi.h>

#include <exception>
#include <iterator>
#include <span>
#include <string>

#include "imaging/uImageTypes.h"
#include "ui-win32/DpiScale.h"
#include "ui-win32/ErrorBox.h"
#include "ui-win32/ResourceIds.h"
#include "ui-win32/WideText.h"

namespace orvalis {

namespace {

// The box's controls in its designed client area; the template's dialog units only
// approximate them.
constexpr SIZE kDesigned{543, 250};
constexpr Placement kPlacements[] = {
    {IDC_ABOUT_PICTURE, 8, 40, 148, 148},
    {IDC_ABOUT_TEXT, 166, 16, 367, 193},
    {IDC_WEBSITE, 366, 215, 75, 25},
    {IDOK, 458, 215, 75, 25},
};

// The picture drawn at 1, 1.5 and 2 times its designed size.
constexpr int kPictureIds[] = {IDR_ABOUT_PICTURE, IDR_ABOUT_PICTURE_150, IDR_ABOUT_PICTURE_200};

// A resource of the program as bytes; empty when it is missing.
std::span<const uint8_t> ResourceBytes(HINSTANCE instance, const wchar_t* name,
                                       const wchar_t* type) {
  HRSRC found = FindResourceW(instance, name, type);
  if (found == nullptr)
    return {};
  HGLOBAL loaded = LoadResource(instance, found);
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data == nullptr)
    return {};
  return {static_cast<const uint8_t*>(data), SizeofResource(instance, found)};
}

// The About text is kept as UTF-8 with plain line ends; the edit control wants CR LF.
std::wstring AboutText(HINSTANCE instance) {
  const auto bytes = ResourceBytes(instance, MAKEINTRESOURCEW(IDR_ABOUT_TEXT), RT_RCDATA);
  const std::wstring text = Widen(std::string(bytes.begin(), bytes.end()));
  std::wstring lines;
  for (wchar_t c : text) {
    if (c == L'\r')
      continue;
    if (c == L'\n')
      lines += L'\r';
    lines += c;
  }
  while (!lines.empty() && (lines.back() == L'\n' || lines.back() == L'\r'))
    lines.pop_back(); // no empty line after the last one
  return lines;
}

} // namespace

TForm2::TForm2(HINSTANCE instance) : instance_(instance) {
  TAlphaImage::Register(instance);
  AboutFormCreate();
}

TForm2::~TForm2() {
  if (font_ != nullptr)
    DeleteObject(font_);
}

void TForm2::AboutFormCreate() {
  for (size_t i = 0; i < std::size(kPictureIds); ++i)
    LoadResourcePicture(instance_, AboutPictures_[i], kPictureIds[i]);
}

void TForm2::ShowModal(HWND owner) {
  DialogBoxParamW(instance_, L"TFORM2", owner, DialogProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK TForm2::DialogProc(HWND box, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_INITDIALOG)
    SetWindowLongPtrW(box, DWLP_USER, l);
  auto* self = reinterpret_cast<TForm2*>(GetWindowLongPtrW(box, DWLP_USER));
  if (self == nullptr)
    return FALSE;
  return Guarded<INT_PTR>(box, FALSE, [&] { return self->OnMessage(box, message, w, l); });
}

INT_PTR TForm2::OnMessage(HWND box, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
  case WM_INITDIALOG: {
    LayOut(box, WindowDpi(box));
    SetDlgItemTextW(box, IDC_ABOUT_TEXT, AboutText(instance_).c_str());
    // The text has the focus, with nothing selected.
    const HWND text = GetDlgItem(box, IDC_ABOUT_TEXT);
    SetFocus(text);
    SendMessageW(text, EM_SETSEL, 0, 0);
    return FALSE;
  }
  case WM_COMMAND:
    switch (LOWORD(w)) {
    case IDOK:
      EndDialog(box, IDOK);
      return TRUE;
    case IDC_WEBSITE:
      ShellExecuteW(nullptr, L"open", kWebsite, nullptr, nullptr, SW_SHOWNORMAL);
      return TRUE;
    default:
      return TRUE; // no cancel button: Escape does nothing
    }
  case WM_DPICHANGED: { // moved to a monitor of another scale
    const RECT* suggested = reinterpret_cast<const RECT*>(l);
    SetWindowPos(box, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    ApplyDpi(box, HIWORD(w));
    return TRUE;
  }
  case WM_CLOSE: // the close button and Alt+F4
    EndDialog(box, IDCANCEL);
    return TRUE;
  default:
    return FALSE;
  }
}

// The designed layout at the box's dpi, centred on the work area of the screen.
void TForm2::LayOut(HWND box, int dpi) {
  const SIZE frame = FrameSize(kDesigned, static_cast<DWORD>(GetWindowLongPtrW(box, GWL_STYLE)),
                               static_cast<DWORD>(GetWindowLongPtrW(box, GWL_EXSTYLE)), false, dpi);
  RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &screen, 0);
  SetWindowPos(box, nullptr, screen.left + (screen.right - screen.left - frame.cx) / 2,
               screen.top + (screen.bottom - screen.top - frame.cy) / 2, frame.cx, frame.cy,
               SWP_NOZORDER);
  ApplyDpi(box, dpi);
}

// The font, the controls' places and the picture at dpi.
void TForm2::ApplyDpi(HWND box, int dpi) {
  const HFONT font = ProgramFont(dpi);
  for (const Placement& place : kPlacements)
    SendMessageW(GetDlgItem(box, place.id), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  if (font_ != nullptr)
    DeleteObject(font_);
  font_ = font;
  PlaceControls(box, kPlacements, kDesigned, dpi, true);
  pictureIndex_ = PictureScaleIndex(dpi);
  AboutPicture().Attach(GetDlgItem(box, IDC_ABOUT_PICTURE));
}

void LoadResourcePicture(HINSTANCE instance, TAlphaImage& image, int resource) {
  try {
    const auto bytes = ResourceBytes(instance, MAKEINTRESOURCEW(resource), L"PNG");
    if (bytes.empty())
      return;
    image.ImageLoader().LoadFromBytes(bytes, ikPng, plBGRA32);
  } catch (const std::exception&) {
    // A picture that cannot be shown leaves the area empty.
  }
}

} // namespace orvalis
