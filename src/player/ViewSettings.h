#pragma once

#include <optional>
#include <string>

namespace orvalis {

// Whether the stems view is shown, in section "Stems view" of the per-user settings file,
// beside the track names and untouched by them.

// False when the file, the section or the key is missing or unreadable.
bool LoadShowStems(const std::string& path);

// Keeps everything else in the file; a message naming the file when the write fails.
std::optional<std::string> SaveShowStems(const std::string& path, bool shown);

} // namespace orvalis
