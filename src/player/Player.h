#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/WindowOperations.h"

namespace orvalis {

class Engine;
class TrackTable;

// Virtual-key codes the track list reacts to.
enum KeyCode : uint16_t {
  kKeyEnter = 13,
  kKeySpace = 32,
  kKeyLeft = 37,
  kKeyUp = 38,
  kKeyRight = 39,
  kKeyDown = 40,
  kKeyA = 65,
  kKeyZ = 90,
};

// VolumeBar's range: 0 silent to 10000 full volume, and its steps in both windows: an arrow
// key or a wheel notch 2%, a click on the groove or Page Up/Down 10%.
constexpr int32_t kVolumeBarMax = 10000;
constexpr int32_t kVolumeStep = 200;
constexpr int32_t kVolumePage = 1000;

// The transport and the state the main window shows, as plain logic: the track list (its
// names and selected row), the now-playing caption, which buttons are enabled, whether the
// frame timer runs, the current track and a pending advance. The window forwards its
// events here and shows this state; EngineTick and the scripts reach it as the engine's
// window operations.
class Player final : public WindowOperations {
public:
  Player(Engine& engine, TrackTable& tracks);

  // Handlers of the window's controls.
  void PlayButtonClick();
  void PauseButtonClick();
  void StopButtonClick();
  void TrackListDblClick();
  // Sets key to 0 when the key is consumed, so the list does not handle it again.
  void FormKeyDown(uint16_t& key);
  void VolumeBarChange(int position);
  // VolumeBar's position as the last change left it, 0 to 10000.
  int32_t VolumePosition() const { return volumePosition_; }
  // Options > Auto advance, after the item has toggled its check mark to `checked`.
  void AutoAdvanceItemClick(bool checked);
  // The item's check mark, which AutoAdvance mirrors.
  bool AutoAdvanceChecked() const;
  // The check mark the item starts with (the render's --auto-advance); not a click, so no
  // event is reported.
  void SetAutoAdvanceChecked(bool checked);

  // The track list.
  int32_t SelectedRow() const { return selectedRow_; }
  const std::vector<std::string>& TrackNames() const { return names_; }
  // The folder the stems are read from: an export plays the same music.
  const std::string& DataFolder() const;
  void SetTrackName(int32_t row, const std::string& name);
  // The first row whose name equals text, ignoring letter case; -1 when none does.
  [[nodiscard]] int32_t FindRow(const std::string& text) const;

  // The frame timer's event: EngineTick, after which the window asks for no frame while the
  // engine is idle (stopped, no voice, no advance pending), since such a frame could change
  // nothing. Every handler first runs one EngineTick that brings the clock to where the
  // skipped frames would have left it, so the engine never learns of them.
  void Frame();
  // Whether the window's frame timer is to fire: it is enabled and the engine is not idle.
  bool FramesWanted() const { return frameTimerEnabled_ && !asleep_; }

  bool PauseEnabled() const { return transportEnabled_; }
  bool StopEnabled() const { return transportEnabled_; }
  bool FrameTimerEnabled() const { return frameTimerEnabled_; }
  bool Paused() const { return !frameTimerEnabled_; }
  // True from Play until the track's first section switch: the old track fades or the
  // new one plays its opening.
  bool OpeningPlays() const;
  const TrackTable& Tracks() const { return tracks_; }

  // Called when the window is to be painted at once.
  std::function<void()> onRepaint;
  // Called when the frames resume after an idle stretch, also from a handler after which
  // the window refreshes nothing: its frame timer is to run again.
  std::function<void()> onFramesResumed;

  // Window operations.
  int32_t CurrentTrack() const override { return currentTrack_; }
  void SetCurrentTrack(int32_t row) override { currentTrack_ = row; }
  uint8_t AdvancePending() const override { return advancePending_; }
  void SetAdvancePending(uint8_t pending) override { advancePending_ = pending; }
  std::string TrackName(int32_t row) const override;
  std::string NowPlayingText() const override { return nowPlaying_; }
  void SetNowPlayingText(const std::string& text) override;
  void SelectRow(int32_t row) override;
  void Repaint() override;
  void AdvanceToNextTrack() override;
  void PressStop() override { StopButtonClick(); }

private:
  void LetterSearch(char letter);
  bool EngineIdle() const;
  void CatchUp();
  int32_t LastRow() const { return static_cast<int32_t>(names_.size()) - 1; }

  Engine& engine_;
  TrackTable& tracks_;
  std::vector<std::string> names_;
  int32_t selectedRow_ = -1;
  std::string nowPlaying_;
  bool transportEnabled_ = false; // Pause and Stop
  bool frameTimerEnabled_ = true;
  bool asleep_ = false; // the last frame found the engine idle; no frame ran since
  int32_t currentTrack_ = -1;
  uint8_t advancePending_ = 0;
  int32_t volumePosition_ = kVolumeBarMax; // as last set and reported; the bar starts full
  uint32_t switchesAtPlay_ = 0;
};

} // namespace orvalis
