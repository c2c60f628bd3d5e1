#pragma once

#include <functional>
#include <optional>
#include <string>

#include "detection/uDetection.h"

namespace orvalis {

// Asks the user for the game's folder until a folder passes the game test or the user
// cancels. `pick` shows the dialog once and gives the chosen folder, nothing on cancel;
// `refused` tells the user why a chosen folder did not pass, before the dialog comes again.
[[nodiscard]] std::optional<DataLocation>
BrowseForDataFolder(const std::function<std::optional<std::string>()>& pick,
                    const std::function<void(const std::string& message)>& refused);

// The folder dialog, titled "Please select the Myst III: Exile folder".
[[nodiscard]] std::optional<std::string> PickFolderWithDialog();

} // namespace orvalis
