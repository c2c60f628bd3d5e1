#pragma once

#include <string>

namespace orvalis {

// Makes the synthetic demo stems into `folder` with the orvalis-demo-data.exe installed
// beside this program. The tool runs hidden and is waited for (a few seconds), the pointer
// busy meanwhile. Why it failed (the tool's own
// words where it said any), empty when it did not.
std::string MakeDemoStems(const std::string& folder);

} // namespace orvalis
