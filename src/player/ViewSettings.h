#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Result.h"
#include "platform/SpecialFolders.h"
#include "player/Player.h"

namespace orvalis {

// What the windows remember between runs, in the per-user settings file beside the track
// names and untouched by them: section "Player" holds the volume, the row, Auto advance and
// the main window's place; section "Stems view" whether the stems view is shown and its
// place. A missing or unreadable file, section or key gives the start of a first run.

// A window's frame position and client size, in the desktop's pixels.
struct WindowPlace {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

struct ViewState {
  int32_t volume = kVolumeBarMax; // VolumeBar's position
  int32_t row = 0;                // the row played or selected last
  bool autoAdvance = false;
  std::optional<WindowPlace> window;
  bool stemsShown = false;
  std::optional<WindowPlace> stemsWindow;
};

ViewState LoadViewState(const std::string& path);
// Writes every key of the state, keeping everything else in the file; a message naming the
// file when the write fails.
Status SaveViewState(const std::string& path, const ViewState& state);
// The same into the environment's per-user settings file (LocalSettingsPath); without a
// folder for it, the message names the variables that are missing.
Status SaveViewState(const Environment& env, const ViewState& state);

// The player starts as the state says: its volume, Auto advance and the selected row.
void ApplyViewState(const ViewState& state, Player& player);
// The player's part of the state now: the selected row, or while none is selected the row
// that plays, or else the row `state` remembered.
void TakeViewState(const Player& player, ViewState& state);

// Whether a window at `place` can be reached on one of the `screens` (their usable areas):
// a strip of its top edge, where its title bar is, lies on one of them.
bool ReachableOnScreens(const WindowPlace& place, const std::vector<WindowPlace>& screens);

// Options > "A new performance at each start", alone, as its menu item changes it: key
// NewPerformance of section "Player" (off unless set).
bool LoadNewPerformance(const std::string& path);
Status SaveNewPerformance(const std::string& path, bool on);
Status SaveNewPerformance(const Environment& env, bool on);

// Whether the stems view is shown, alone, as its menu item changes it.
bool LoadShowStems(const std::string& path);
Status SaveShowStems(const std::string& path, bool shown);
Status SaveShowStems(const Environment& env, bool shown);

} // namespace orvalis
