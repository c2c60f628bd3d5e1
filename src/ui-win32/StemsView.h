#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "player/StemsSnapshot.h"
#include "player/ViewSettings.h"
#include "ui-win32/AccessibleNames.h"

namespace orvalis {

// The stems view: a resizable tool window beside the main one showing what plays, taken from
// the engine at every second frame of the main window (30 times a second) and only while the
// window is visible; it has no timer of its own, so it never wakes the program. The track and
// the stage above a list view in report mode: one row per live voice, in the order the
// voices were made, each row kept in its place while its voice lives. The list view is read
// by screen readers as it is, row by row. Laid out at the dpi of its monitor, as the main
// window is.
class StemsWindow {
public:
  StemsWindow(HINSTANCE instance, HWND owner, std::function<StemsSnapshot()> take);
  ~StemsWindow();
  StemsWindow(const StemsWindow&) = delete;
  StemsWindow& operator=(const StemsWindow&) = delete;

  HWND Handle() const { return window_; }
  HWND Lanes() const { return lanes_; }

  // Takes a snapshot and shows it.
  void Refresh();
  // Called at each frame of the main window.
  void FrameShown();
  // True while the view takes snapshots.
  bool Watching() const;
  // Shows the view (beside its owner the first time, unless it has a place) or hides it.
  void Show(bool shown);
  // Puts the view where a run before left it, when a monitor shows its title there.
  void RestorePlace(const std::optional<WindowPlace>& place);
  // Where the view is, once it has been shown or put somewhere; else nothing.
  std::optional<WindowPlace> Place() const;

  // Called when the user closes the window by its own close box.
  std::function<void()> onClosed;

private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l);
  void ApplyDpi();
  void SetCells(int row, const StemLane& lane, const StemLane* before);

  HWND owner_;
  std::function<StemsSnapshot()> take_;
  HWND window_ = nullptr;
  HWND track_ = nullptr;
  HWND stage_ = nullptr;
  HWND lanes_ = nullptr;
  HFONT font_ = nullptr;
  int dpi_ = 96;
  AccessibleNames accessibleNames_;
  std::vector<StemLane> shown_;
  std::string shownTrack_;
  std::string shownStage_;
  std::string shownTitle_ = "Stems";
  bool placed_ = false;
  StemsRefresh refresh_;
};

} // namespace orvalis
