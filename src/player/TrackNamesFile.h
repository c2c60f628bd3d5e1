#pragma once

#include <string>

#include "platform/SpecialFolders.h"

namespace orvalis {

class Player;

// The user's track names in section "Tracks" of the per-user settings file: one key per
// track whose name differs from its default name, the key being the default name.

// Fills the player's 27 names; a missing or unreadable file gives the default names.
void LoadTrackNames(const std::string& path, Player& player);

// Writes every name that differs from its default and removes the keys of the others,
// keeping everything else in the file. Throws std::runtime_error naming the file when the
// write fails.
void SaveTrackNames(const std::string& path, const Player& player);
// The same into the environment's per-user settings file (LocalSettingsPath); without a
// folder for it, the error names the variables that are missing.
void SaveTrackNames(const Environment& env, const Player& player);

} // namespace orvalis
