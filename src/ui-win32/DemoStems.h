#pragma once

#include <windows.h>

#include <string>

namespace orvalis {

// Makes the synthetic demo stems into `folder` with the orvalis-demo-data.exe installed
// beside this program. The tool runs hidden and is waited for (a few seconds) while a box
// says so. Why it failed (the tool's own words where it said any), empty when it did not.
std::string MakeDemoStems(HINSTANCE instance, const std::string& folder);

} // namespace orvalis
