#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "detection/uUtils.h"

namespace orvalis {

// The library paths named in a Steam libraryfolders.vdf, in the file's order: the "path"
// of every numbered entry, or, in the file's older form, the numbered values themselves.
constexpr size_t kMaxVdfBytes = 1u << 20;
std::vector<std::string> ParseLibraryFolders(std::string_view vdf);

// Every Steam library that exists, each once, as real paths: the Steam folders themselves
// (~/.steam/steam, $XDG_DATA_HOME/Steam, the Flatpak Steam folder), each followed by the
// libraries its steamapps/libraryfolders.vdf names.
std::vector<std::string> SteamLibraries(const DetectionContext& context, PathLookup& files);

} // namespace orvalis
