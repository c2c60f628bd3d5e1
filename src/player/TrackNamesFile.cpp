/*
 * Moves track names between the player and the settings file, where only a name that differs from
 * its default needs a key. Loading fills every row, falling back to the default; saving loads the
 * file afresh, changes only the keys of the given rows and writes it back.
 */
#include "player/TrackNamesFile.h"

#include <stdexcept>

#include "platform/IniFile.h"
#include "player/Player.h"
#include "scripts/TrackTable.h"

namespace orvalis {

namespace {

constexpr const char* kSection = "Tracks";
constexpr size_t kMaxNameLength = 2047; // longer values are cut here

} // namespace

void LoadTrackNames(const std::string& path, Player& player) {
  IniFile file(path);
  (void)file.Load(); // a missing or unreadable file reads as empty: the default names
  for (int32_t row = 0; row < kTrackCount; ++row) {
    const std::string key = DefaultTrackNames[static_cast<size_t>(row)];
    std::string name = file.Get(kSection, key).value_or(key);
    if (name.size() > kMaxNameLength)
      name.resize(kMaxNameLength);
    player.SetTrackName(row, name);
  }
}

Status SaveTrackNames(const std::string& path, const Player& player,
                      const std::vector<int32_t>& rows) {
  IniFile file(path);
  (void)file.Load(); // an unreadable file makes Save fail, never overwrites it
  for (const int32_t row : rows) {
    // Checked before the row indexes the table of default names; such a row is passed over and the
    // others are still handled.
    if (row < 0 || row >= kTrackCount)
      continue;
    const std::string key = DefaultTrackNames[static_cast<size_t>(row)];
    const std::string name = player.TrackName(row);
    // A restored name leaves no key behind, and LoadTrackNames reads a missing key as the default.
    if (name != key)
      file.Set(kSection, key, name);
    else
      file.Remove(kSection, key);
  }
  return file.Save();
}

Status SaveTrackNames(const Environment& env, const Player& player,
                      const std::vector<int32_t>& rows) {
  const std::string path = LocalSettingsPath(env);
  if (path.empty())
    return Failure{"no folder for the track names: " + MissingFolderReason(env, "XDG_DATA_HOME")};
  return SaveTrackNames(path, player, rows);
}

} // namespace orvalis
