#include "player/ViewSettings.h"

#include <algorithm>
#include <charconv>

#include "platform/IniFile.h"
#include "player/Player.h"
#include "scripts/TrackTable.h"

namespace orvalis {

namespace {

constexpr const char* kPlayerSection = "Player";
constexpr const char* kStemsSection = "Stems view";
constexpr const char* kShownKey = "Shown";
constexpr const char* kNewPerformanceKey = "NewPerformance";

// Window coordinates beyond these are no desktop's.
constexpr int32_t kMaxCoordinate = 32767;
// The strip of a window's top edge that must lie on a screen: where its title bar is.
constexpr int32_t kReachableWidth = 48;
constexpr int32_t kReachableHeight = 24;

// A whole number of the key within [low, high]; nothing for a missing key, other text or a
// number out of range.
std::optional<int32_t> GetNumber(const IniFile& file, const char* section, const char* key,
                                 int32_t low, int32_t high) {
  const std::optional<std::string> text = file.Get(section, key);
  if (!text || text->empty())
    return std::nullopt;
  int32_t value = 0;
  const char* end = text->data() + text->size();
  const auto [last, error] = std::from_chars(text->data(), end, value);
  if (error != std::errc() || last != end || value < low || value > high)
    return std::nullopt;
  return value;
}

bool GetFlag(const IniFile& file, const char* section, const char* key) {
  return file.Get(section, key).value_or("0") == "1";
}

std::optional<WindowPlace> GetPlace(const IniFile& file, const char* section) {
  const auto x = GetNumber(file, section, "Left", -kMaxCoordinate, kMaxCoordinate);
  const auto y = GetNumber(file, section, "Top", -kMaxCoordinate, kMaxCoordinate);
  const auto width = GetNumber(file, section, "Width", 1, kMaxCoordinate);
  const auto height = GetNumber(file, section, "Height", 1, kMaxCoordinate);
  if (!x || !y || !width || !height)
    return std::nullopt;
  return WindowPlace{*x, *y, *width, *height};
}

void SetPlace(IniFile& file, const char* section, const std::optional<WindowPlace>& place) {
  if (!place)
    return;
  file.Set(section, "Left", std::to_string(place->x));
  file.Set(section, "Top", std::to_string(place->y));
  file.Set(section, "Width", std::to_string(place->width));
  file.Set(section, "Height", std::to_string(place->height));
}

// One on/off setting of the names file: a missing or unreadable file reads as off.
bool LoadSwitch(const std::string& path, const char* section, const char* key) {
  IniFile file(path);
  (void)file.Load();
  return GetFlag(file, section, key);
}

// Writes one on/off setting over the file as it is; an unreadable file makes Save fail,
// never overwrites it.
Status SaveSwitch(const std::string& path, const char* section, const char* key, bool on) {
  IniFile file(path);
  (void)file.Load();
  file.Set(section, key, on ? "1" : "0");
  return file.Save();
}

// The same, into the user's names file; `what` names the setting when there is no folder.
Status SaveSwitch(const Environment& env, const char* section, const char* key, bool on,
                  const std::string& what) {
  const std::string path = LocalSettingsPath(env);
  if (path.empty())
    return Failure{"no folder for " + what + ": " + MissingFolderReason(env, "XDG_DATA_HOME")};
  return SaveSwitch(path, section, key, on);
}

} // namespace

ViewState LoadViewState(const std::string& path) {
  IniFile file(path);
  (void)file.Load(); // a missing or unreadable file reads as empty: a first run's state
  ViewState state;
  state.volume = GetNumber(file, kPlayerSection, "Volume", 0, kVolumeBarMax).value_or(state.volume);
  state.row = GetNumber(file, kPlayerSection, "Row", 0, kTrackCount - 1).value_or(state.row);
  state.autoAdvance = GetFlag(file, kPlayerSection, "AutoAdvance");
  state.window = GetPlace(file, kPlayerSection);
  state.stemsShown = GetFlag(file, kStemsSection, kShownKey);
  state.stemsWindow = GetPlace(file, kStemsSection);
  return state;
}

Status SaveViewState(const std::string& path, const ViewState& state) {
  IniFile file(path);
  (void)file.Load(); // an unreadable file makes Save fail, never overwrites it
  file.Set(kPlayerSection, "Volume", std::to_string(state.volume));
  file.Set(kPlayerSection, "Row", std::to_string(state.row));
  file.Set(kPlayerSection, "AutoAdvance", state.autoAdvance ? "1" : "0");
  SetPlace(file, kPlayerSection, state.window);
  file.Set(kStemsSection, kShownKey, state.stemsShown ? "1" : "0");
  SetPlace(file, kStemsSection, state.stemsWindow);
  return file.Save();
}

Status SaveViewState(const Environment& env, const ViewState& state) {
  const std::string path = LocalSettingsPath(env);
  if (path.empty())
    return Failure{"no folder for the player's settings: " +
                   MissingFolderReason(env, "XDG_DATA_HOME")};
  return SaveViewState(path, state);
}

void ApplyViewState(const ViewState& state, Player& player) {
  player.VolumeBarChange(state.volume);
  player.SetAutoAdvanceChecked(state.autoAdvance);
  player.SelectRow(state.row);
}

void TakeViewState(const Player& player, ViewState& state) {
  state.volume = player.VolumePosition();
  state.autoAdvance = player.AutoAdvanceChecked();
  if (player.SelectedRow() >= 0)
    state.row = player.SelectedRow();
  else if (player.CurrentTrack() >= 0)
    state.row = player.CurrentTrack();
}

bool ReachableOnScreens(const WindowPlace& place, const std::vector<WindowPlace>& screens) {
  const int32_t needed = std::min(place.width, kReachableWidth);
  return std::any_of(screens.begin(), screens.end(), [&](const WindowPlace& screen) {
    const int32_t across =
        std::min(place.x + place.width, screen.x + screen.width) - std::max(place.x, screen.x);
    const int32_t down = std::min(place.y + kReachableHeight, screen.y + screen.height) -
                         std::max(place.y, screen.y);
    return across >= needed && down >= kReachableHeight;
  });
}

bool LoadNewPerformance(const std::string& path) {
  return LoadSwitch(path, kPlayerSection, kNewPerformanceKey);
}

Status SaveNewPerformance(const std::string& path, bool on) {
  return SaveSwitch(path, kPlayerSection, kNewPerformanceKey, on);
}

Status SaveNewPerformance(const Environment& env, bool on) {
  return SaveSwitch(env, kPlayerSection, kNewPerformanceKey, on, "the performance setting");
}

bool LoadShowStems(const std::string& path) {
  return LoadSwitch(path, kStemsSection, kShownKey);
}

Status SaveShowStems(const std::string& path, bool shown) {
  return SaveSwitch(path, kStemsSection, kShownKey, shown);
}

Status SaveShowStems(const Environment& env, bool shown) {
  return SaveSwitch(env, kStemsSection, kShownKey, shown, "the stems view's setting");
}

} // namespace orvalis
