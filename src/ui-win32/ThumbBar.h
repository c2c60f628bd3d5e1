#pragma once

#include <windows.h>

#include <shobjidl.h>

#include <optional>

#include "player/MediaControls.h"

namespace orvalis {

// The taskbar's thumbnail buttons of the main window (previous, play or pause, next, with the
// transport's glyphs) and its progress state, yellow while paused. A click comes to the window
// as WM_COMMAND with THBN_CLICKED and the button's IDM_THUMB_* id. The buttons can only be
// added once the taskbar has made the window's button; until then, and where the system has
// no such taskbar, this shows nothing.
class ThumbBar {
public:
  ThumbBar(HINSTANCE instance, HWND window);
  ~ThumbBar();
  ThumbBar(const ThumbBar&) = delete;
  ThumbBar& operator=(const ThumbBar&) = delete;

  // The message the taskbar sends when it has made the window's button.
  UINT ButtonCreatedMessage() const { return buttonCreated_; }
  // On that message: adds the buttons, showing `state`.
  void ButtonCreated(const MediaState& state);
  void Show(const MediaState& state);
  // While an export runs, its share done (0 .. 1) in the button's progress bar; nothing once
  // it has ended, when the bar shows the transport again.
  void ShowExport(std::optional<double> fraction, const MediaState& state);

private:
  void Fill(const MediaState& state, THUMBBUTTON (&buttons)[3]) const;
  void ShowProgress(const MediaState& state);

  HWND window_;
  UINT buttonCreated_;
  ITaskbarList3* taskbar_ = nullptr;
  std::optional<double> export_;
  HICON icons_[4] = {}; // previous, play, pause, next
};

} // namespace orvalis
