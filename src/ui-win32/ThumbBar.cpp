/*
 * Puts three buttons under the window's taskbar thumbnail and sets the progress shown on its
 * taskbar button. The constructor turns glyph bitmaps into icons, but the taskbar is not touched
 * until ButtonCreated has obtained its COM object, so COM must be initialised on that thread by
 * then. From then on Show passes each new transport state through Fill. ButtonCreated, Show and
 * ShowExport all end in ShowProgress, where a stored export fraction takes precedence over the
 * paused display.
 */
#include "ui-win32/ThumbBar.h"

#include <initguid.h> // the GUIDs of shobjidl.h used here, defined here

#include <shobjidl.h>

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <vector>

#include "ui-win32/ResourceIds.h"

namespace orvalis {

namespace {

// Indexes icons_, which the constructor fills by position from kThumbGlyphIds, so both lists must
// keep the same order.
enum Icon { iPrevious, iPlay, iPause, iNext };
constexpr int kThumbGlyphIds[] = {IDB_PREVIOUS_GLYPH, IDB_PLAY_GLYPH, IDB_PAUSE_GLYPH,
                                  IDB_NEXT_GLYPH};
constexpr int kThumbIconSize = 16;

// A black-on-white glyph as a white symbol on a transparent ground, the look of the taskbar's
// own buttons; none when the glyph cannot be loaded.
HICON GlyphIcon(HINSTANCE instance, int id) {
  HBITMAP glyph = static_cast<HBITMAP>(
      LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (glyph == nullptr)
    return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kThumbIconSize;
  info.bmiHeader.biHeight = -kThumbIconSize; // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<uint32_t> pixels(kThumbIconSize * kThumbIconSize, 0x00FFFFFFu); // white, transparent
  HDC screen = GetDC(nullptr);
  HDC source = CreateCompatibleDC(screen);
  const HGDIOBJ old = SelectObject(source, glyph);
  BITMAP size{};
  GetObjectW(glyph, sizeof size, &size);
  // Bounded by both sizes: a smaller glyph leaves the remaining pixels transparent, a larger one
  // is cut at 16. Only exact black becomes opaque white, so a grey edge pixel would vanish.
  for (int y = 0; y < size.bmHeight && y < kThumbIconSize; ++y)
    for (int x = 0; x < size.bmWidth && x < kThumbIconSize; ++x)
      if (GetPixel(source, x, y) == RGB(0, 0, 0))
        pixels[static_cast<size_t>(y * kThumbIconSize + x)] = 0xFFFFFFFFu;
  // The glyph has to leave the device context before it is deleted below, as GDI does not delete a
  // selected bitmap.
  SelectObject(source, old);
  DeleteDC(source);
  void* bits = nullptr;
  HBITMAP colour = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  DeleteObject(glyph);
  if (colour == nullptr)
    return nullptr;
  std::memcpy(bits, pixels.data(), pixels.size() * sizeof pixels[0]);
  HBITMAP mask = CreateBitmap(kThumbIconSize, kThumbIconSize, 1, 1, nullptr); // alpha decides
  ICONINFO icon{TRUE, 0, 0, mask, colour};
  HICON made = CreateIconIndirect(&icon);
  // CreateIconIndirect copies both bitmaps, so they are released here whether or not it made an
  // icon.
  DeleteObject(mask);
  DeleteObject(colour);
  return made;
}

void Describe(THUMBBUTTON& button, UINT id, HICON icon, const wchar_t* tip, bool enabled) {
  button.dwMask = THB_ICON | THB_TOOLTIP | THB_FLAGS;
  button.iId = id;
  button.hIcon = icon;
  // Copies at most one character less than the array holds; the terminator of a longer tip comes
  // from the caller's zeroed buttons.
  std::wcsncpy(button.szTip, tip, sizeof button.szTip / sizeof button.szTip[0] - 1);
  button.dwFlags = enabled ? THBF_ENABLED : THBF_DISABLED;
}

} // namespace

// Registering the same string gives the same message number in every process of the session, which
// is how this value matches the one the taskbar sends. A glyph that fails to load leaves a null
// icon, which the destructor skips.
ThumbBar::ThumbBar(HINSTANCE instance, HWND window)
    : window_(window), buttonCreated_(RegisterWindowMessageW(L"TaskbarButtonCreated")) {
  for (int i = 0; i < 4; ++i)
    icons_[i] = GlyphIcon(instance, kThumbGlyphIds[i]);
}

ThumbBar::~ThumbBar() {
  if (taskbar_ != nullptr)
    taskbar_->Release();
  for (HICON icon : icons_)
    if (icon != nullptr)
      DestroyIcon(icon);
}

void ThumbBar::ButtonCreated(const MediaState& state) {
  // The object is created once and kept for later messages. After a failure taskbar_ is null
  // again, so Show goes on doing nothing and the next message makes another attempt.
  if (taskbar_ == nullptr) {
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                reinterpret_cast<void**>(&taskbar_))))
      return;
    if (FAILED(taskbar_->HrInit())) {
      taskbar_->Release();
      taskbar_ = nullptr;
      return;
    }
  }
  // Each new button of the taskbar (Explorer restarted) gets the thumbnail buttons anew.
  THUMBBUTTON buttons[3] = {};
  Fill(state, buttons);
  taskbar_->ThumbBarAddButtons(window_, 3, buttons);
  ShowProgress(state);
}

void ThumbBar::Show(const MediaState& state) {
  if (taskbar_ == nullptr)
    return;
  THUMBBUTTON buttons[3] = {};
  Fill(state, buttons);
  // The taskbar accepts changes to buttons already added but no new ones, so the count and the ids
  // must match those given in ButtonCreated.
  taskbar_->ThumbBarUpdateButtons(window_, 3, buttons);
  ShowProgress(state);
}

// Previous and Next are enabled as Left and Right act; Play/Pause acts as Space, which pauses
// what plays and otherwise plays, so it is always enabled.
void ThumbBar::Fill(const MediaState& state, THUMBBUTTON (&buttons)[3]) const {
  const bool playing = state.status == pbPlaying;
  Describe(buttons[0], IDM_THUMB_PREVIOUS, icons_[iPrevious], L"Previous", state.canGoPrevious);
  Describe(buttons[1], IDM_THUMB_PLAY_PAUSE, icons_[playing ? iPause : iPlay],
           playing ? L"Pause" : L"Play", true);
  Describe(buttons[2], IDM_THUMB_NEXT, icons_[iNext], L"Next", state.canGoNext);
}

void ThumbBar::ShowExport(std::optional<double> fraction, const MediaState& state) {
  // Stored even without a taskbar object, so that an export already running appears as soon as
  // ButtonCreated calls ShowProgress.
  export_ = fraction;
  if (taskbar_ != nullptr)
    ShowProgress(state);
}

void ThumbBar::ShowProgress(const MediaState& state) {
  if (export_) {
    constexpr ULONGLONG kSteps = 1000;
    taskbar_->SetProgressState(window_, TBPF_NORMAL);
    // The cast drops the remainder: a fraction of 0.4567 is shown as 456 of 1000.
    taskbar_->SetProgressValue(window_, static_cast<ULONGLONG>(*export_ * kSteps), kSteps);
    return;
  }
  if (state.status != pbPaused) {
    taskbar_->SetProgressState(window_, TBPF_NOPROGRESS);
    return;
  }
  // A full bar gives the paused colour something to fill. The value goes first because setting one
  // on a button without progress switches it to the normal state; the paused state must be the
  // last word.
  taskbar_->SetProgressValue(window_, 1, 1);
  taskbar_->SetProgressState(window_, TBPF_PAUSED);
}

} // namespace orvalis
