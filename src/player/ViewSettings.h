#pragma once

#include <optional>
#include <string>

#include "platform/SpecialFolders.h"

namespace orvalis {

// Whether the stems view is shown, in section "Stems view" of the per-user settings file,
// beside the track names and untouched by them.

// False when the file, the section or the key is missing or unreadable.
bool LoadShowStems(const std::string& path);

// Keeps everything else in the file; a message naming the file when the write fails.
std::optional<std::string> SaveShowStems(const std::string& path, bool shown);
// The same into the environment's per-user settings file (LocalSettingsPath); without a
// folder for it, the message names the variables that are missing.
std::optional<std::string> SaveShowStems(const Environment& env, bool shown);

} // namespace orvalis
