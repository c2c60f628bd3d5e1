#pragma once

#include <QMainWindow>

#include <functional>
#include <optional>
#include <string>

#include "platform/Result.h"
#include "player/ViewSettings.h"

class QAction;
class QLineEdit;
class QListWidget;
class QMenu;
class QSlider;
class QToolButton;

namespace orvalis {

class Engine;
class ExportDialog;
class ExportProgress;
class FrameTimer;
class StemsWindow;
class Player;
class TrackNames;

// The main window: a thin view over the player. Its controls forward every event to the
// player or the track-name logic and then show their state; no music logic lives here.
class TPlayerForm : public QMainWindow {
  Q_OBJECT
public:
  // The window's calls out, each set by name; one left unset is empty.
  struct Hooks {
    // At close, once playback is stopped: saves the names and shuts the audio down. Throws
    // std::runtime_error naming the file when the names cannot be saved; the window stays.
    std::function<void()> closing = {};
    std::function<void()> showAbout = {};
    std::function<void()> quit = {};
    std::function<void(const std::string&)> showError = {}; // a message box unless set
    // Whether the music reaches a sound device; unset, the title never says otherwise.
    // Read at FormCreate and again at each SoundDeviceChanged.
    std::function<bool()> soundDevice = {};
    // Remembers whether the stems view is shown; returns a message when that fails.
    std::function<Status(bool)> saveShowStems = {};
    // Remembers Options > "A new performance at each start".
    std::function<Status(bool)> saveNewPerformance = {};
    // Where an export ended (the file, or what failed); a message box unless set.
    std::function<void(const std::string&)> showExported = {};
    // Remembers the view state at the program's end, on every way out (the close box,
    // File > Quit, and what closes the window as the close box does); returns a message
    // when that fails.
    std::function<Status(const ViewState&)> saveView = {};
  };

  TPlayerForm(Engine& engine, Player& player, TrackNames& names, Hooks hooks);
  ~TPlayerForm() override;

  // Starts the frame timer and shows whether a sound device plays, once the engine's clock
  // and audio output run.
  void FormCreate();
  // The sound device came or went; callable from any thread. The title follows on the UI
  // thread, so the window never asks the device itself.
  void SoundDeviceChanged();

  // The controls, under the names the rest of the program and the tests use.
  QToolButton* PlayButton = nullptr;
  QToolButton* PauseButton = nullptr;
  QToolButton* StopButton = nullptr;
  QListWidget* TrackList = nullptr;
  QLineEdit* NowPlayingLabel = nullptr;
  QSlider* VolumeBar = nullptr;
  QMenu* FileMenu = nullptr;
  QMenu* OptionsMenu = nullptr;
  QMenu* HelpMenu = nullptr;
  QAction* ExportItem = nullptr;
  QAction* QuitItem = nullptr;
  QAction* AutoAdvanceItem = nullptr;
  QAction* ShowStemsItem = nullptr;
  QAction* NewPerformanceItem = nullptr;
  QAction* AboutItem = nullptr;
  QMenu* TrackMenu = nullptr;
  QAction* RenameItem = nullptr;
  QAction* RestoreNameItem = nullptr;
  FrameTimer* Timer = nullptr;
  StemsWindow* StemsView = nullptr;    // a tool window, hidden until Options > Show stems
  ExportDialog* ExportBox = nullptr;   // while File > Export... asks what to export
  ExportProgress* ExportRun = nullptr; // while an export runs

  // Shows or hides the stems view and checks the menu item to match, without saving.
  void ShowStems(bool shown);

  // Puts the window and the stems view where `view` remembers them, each only where a
  // screen shows its title; before the window is first shown. Whether the stems view is
  // shown is ShowStems'.
  void RestoreView(const ViewState& view);
  // The view state now: the player's, this window's place and the stems view's; what
  // neither has (the place of a stems view never shown) as RestoreView was given it.
  ViewState TakeView() const;

  // Shows the player's state in the controls: the names, then the transport and the
  // volume. Every event ends here, so StateShown follows every change of the player.
  void Refresh();
  void RefreshTransport();
  void RunFrameTimer();

signals:
  void StateShown();

protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildControls();
  void WireEvents();
  void LayOutControls();
  void EngineTick();
  void FollowAnchors();
  void ShowTrackMenu(const QPoint& position);
  void RenameItemClick();
  void ExportItemClick();
  void ShowSoundDevice();
  void ShowError(const std::string& message);
  void ShowStemsItemClick(bool checked);
  void ShowCaption();
  void SaveView();
  int RowAt(const QPoint& position) const;
  int ShownSelection() const; // the list's selected row, -1 when none
  bool ListKeyDown(int qtKey);

  Engine& engine_;
  Player& player_;
  TrackNames& names_;
  Hooks hooks_;
  std::string shownCaption_;
  bool showingSelection_ = false; // the list's selection is being set from the player's
  bool onSoundDevice_ = true;     // as the title shows it
  ViewState view_;                // as restored
  bool stemsPlaced_ = false;      // the stems view has a place of its own
};

} // namespace orvalis
