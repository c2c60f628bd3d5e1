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

// The shell's folder dialog, titled "Please select the Myst III: Exile folder", rooted at
// My Computer, in its new style with an edit box. The chosen folder's file-system path
// (UTF-8, no trailing separator), nothing on Cancel; an item without such a path (a
// printer, a control-panel item) brings the dialog back.
[[nodiscard]] std::optional<std::string> PickFolderWithShellDialog();

} // namespace orvalis
