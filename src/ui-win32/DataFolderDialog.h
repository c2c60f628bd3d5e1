#pragma once

#include <optional>
#include <string>

#include "detection/uDetection.h"

namespace orvalis {

// The shell's folder dialog, titled "Please select the Myst III: Exile folder", rooted at
// My Computer, in its new style with an edit box. The chosen folder's file-system path
// (UTF-8, no trailing separator), nothing on Cancel; an item without such a path (a
// printer, a control-panel item) brings the dialog back.
[[nodiscard]] std::optional<std::string> PickFolderWithShellDialog();

} // namespace orvalis
