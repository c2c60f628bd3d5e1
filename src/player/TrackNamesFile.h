#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Result.h"
#include "platform/SpecialFolders.h"

namespace orvalis {

class Player;

// The user's track names in section "Tracks" of the per-user settings file: one key per
// track whose name differs from its default name, the key being the default name.

// Fills the player's 27 names; a missing or unreadable file gives the default names.
void LoadTrackNames(const std::string& path, Player& player);

// Writes the names of the given rows into the file as it is at this moment: the key of a
// row whose name differs from its default is set, the key of one that bears its default is
// removed, and every other line (other rows' keys too, which another program may have
// written since this one read them) is kept. Fails with a message naming the file when
// the write fails.
Status SaveTrackNames(const std::string& path, const Player& player,
                      const std::vector<int32_t>& rows);
// The same into the environment's per-user settings file (LocalSettingsPath); without a
// folder for it, the error names the variables that are missing.
Status SaveTrackNames(const Environment& env, const Player& player,
                      const std::vector<int32_t>& rows);

} // namespace orvalis
