#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Result.h"
#include "player/MediaControls.h"
#include "player/ViewSettings.h"
#include "ui-win32/AccessibleNames.h"

namespace orvalis {

class Engine;
class ExportProgress;
class FrameTimer;
class Player;
class StemsWindow;
class ThumbBar;
class TrackNames;

// The main window on the Win32 API: a thin view over the player. Its controls forward every
// event to the player or the track-name logic and then show their state; no music logic
// lives here. Built in code, from a pixel layout designed at 96 dpi and scaled to the dpi of
// the window's monitor.
class TPlayerForm {
public:
  // The window's calls out, each set by name; one left unset is empty.
  struct Hooks {
    // At close, once playback is stopped: saves the names and shuts the audio down. Throws
    // std::runtime_error naming the file when the names cannot be saved; the window stays.
    std::function<void()> closing = {};
    std::function<void()> showAbout = {};
    std::function<void()> quit = {};
    // Whether the music reaches a sound device; unset, the title never says otherwise. The
    // window asks again on WM_ORVALIS_SOUND_DEVICE, which the audio layer's watch posts.
    std::function<bool()> soundDevice = {};
    // Remembers whether the stems view is shown; returns a message when that fails.
    std::function<Status(bool)> saveShowStems = {};
    // Remembers Options > "A new performance at each start"; returns a message when that
    // fails.
    std::function<Status(bool)> saveNewPerformance = {};
    // Remembers the view state at the program's end, on every way out (the close box,
    // File > Quit, the end of the session); returns a message when that fails.
    std::function<Status(const ViewState&)> saveView = {};
  };

  TPlayerForm(HINSTANCE instance, Engine& engine, Player& player, TrackNames& names, Hooks hooks);
  ~TPlayerForm();
  TPlayerForm(const TPlayerForm&) = delete;
  TPlayerForm& operator=(const TPlayerForm&) = delete;

  HWND Handle() const { return window_; }
  // A menu item's Ctrl key (Ctrl+Q) pressed while this window is the active one: runs the
  // item and says so, so that the message loop passes the key on no further.
  bool TranslateKeys(MSG& message) const {
    return GetActiveWindow() == window_ && TranslateAcceleratorW(window_, Accelerators, &message);
  }

  // Checks Options > "A new performance at each start" as the settings say.
  void ShowNewPerformance(bool on);

  // Starts the frame timer, once the engine's clock and audio output run.
  void FormCreate();

  // Shows or hides the stems view and checks the menu item to match, without saving.
  void ShowStems(bool shown);
  StemsWindow& StemsView() { return *stems_; }
  // Shows the player's state in the controls: the names, then the transport.
  void Refresh();
  // Puts the window and the stems view where `view` remembers them, only where a monitor
  // shows their titles; before the window is first shown.
  void RestoreView(const ViewState& view);
  // The view state now: the player's, this window's place, whether the stems view is shown
  // and its place once it has one.
  ViewState TakeView() const;

private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l);
  static LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM w, LPARAM l, UINT_PTR id,
                                   DWORD_PTR self);
  static LRESULT CALLBACK KeepFocusProc(HWND control, UINT message, WPARAM w, LPARAM l, UINT_PTR id,
                                        DWORD_PTR self);
  // Runs a handler; when it fails, the controls still show what it had changed.
  template <typename Body> LRESULT ShowingState(Body&& body) {
    try {
      return body();
    } catch (...) {
      Refresh();
      throw;
    }
  }
  LRESULT OnMessage(UINT message, WPARAM w, LPARAM l);
  LRESULT OnListMessage(UINT message, WPARAM w, LPARAM l);

  void BuildControls();
  void WireEvents();
  void LayOutControls();
  void ApplyDpi();
  void FollowAnchors();
  void OnCommand(int id, int notification);
  void DrawToolButton(const DRAWITEMSTRUCT& item);
  void FormClose();
  void EngineTick();
  void ShowTrackMenu(LPARAM where);
  void ShowSoundDevice();
  bool MediaCommand(short appCommand, int hotKey);
  void ShowStemsItemClick(bool checked);
  void RenameItemClick();
  void VolumeMoved();
  void MoveVolume(int by);
  bool VolumeInput(UINT message, WPARAM w);
  void ExportItemClick();
  void ExportEnded();
  void SaveView();
  int RowAt(LPARAM where) const;

  void RefreshTransport();
  void RunFrameTimer();

  HINSTANCE instance_;
  Engine& engine_; // read by the stems view only
  Player& player_;
  TrackNames& names_;
  Hooks hooks_;

  HWND window_ = nullptr;
  HWND PlayButton = nullptr;
  HWND PauseButton = nullptr;
  HWND StopButton = nullptr;
  HWND TrackList = nullptr;
  HWND NowPlayingLabel = nullptr;
  HWND VolumeBar = nullptr;
  HWND hint_ = nullptr;      // the track list's tooltip
  HWND volumeTip_ = nullptr; // the volume bar's, which says the volume
  AccessibleNames accessibleNames_;
  HMENU MainMenu = nullptr;
  HACCEL Accelerators = nullptr; // the menu items' Ctrl keys
  int dpi_ = 96;
  HFONT font_ = nullptr;
  HBITMAP glyphs_[3] = {};
  HICON icons_[2] = {};               // the program's icon, small and large, at the window's dpi
  std::unique_ptr<FrameTimer> timer_; // made by FormCreate
  MediaControls media_;               // the media keys and the taskbar's buttons
  std::unique_ptr<ThumbBar> thumbBar_;
  std::unique_ptr<ExportProgress> export_; // while an export runs
  std::unique_ptr<StemsWindow> stems_;     // a tool window, hidden until Options > Show stems
  int lastVolume_ = -1;
  int wheel_ = 0; // of the wheel's turn on the volume bar, what is not yet a step

  std::vector<std::string> shownNames_;
  std::string shownCaption_;
  bool onSoundDevice_ = true; // as the title shows it
  bool swallowChar_ = false;  // the character of a consumed key must not reach the list
  ViewState view_;            // as restored
};

} // namespace orvalis
