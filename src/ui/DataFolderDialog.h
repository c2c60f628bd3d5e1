#pragma once

#include <optional>
#include <string>

#include "detection/uDetection.h"

namespace orvalis {

// The folder dialog, titled "Please select the Myst III: Exile folder".
[[nodiscard]] std::optional<std::string> PickFolderWithDialog();

} // namespace orvalis
