#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "detection/uUtils.h"

namespace orvalis {

constexpr size_t kMaxLauncherFileBytes = 4u << 20;

// The "prefix:" values of a Lutris game file (YAML), found by a scan of its lines; a
// leading "~/" is replaced by home.
std::vector<std::string> ParseLutrisPrefixes(std::string_view yml, const std::string& home);

// Every string value of a "winePrefix" key in a Heroic game settings file (JSON).
std::vector<std::string> ParseHeroicWinePrefixes(std::string_view json);

// Every Wine-style prefix (a folder holding system.reg or drive_c) that exists, each once,
// as real paths, in this order: $WINEPREFIX, ~/.wine, the Proton prefixes of every Steam
// library, Lutris, Heroic, Bottles.
std::vector<std::string> WinePrefixes(const DetectionContext& context,
                                      const std::vector<std::string>& steamLibraries,
                                      PathLookup& files);

} // namespace orvalis
