#pragma once

#include <functional>
#include <optional>
#include <string>

#include <windows.h>

#include "detection/uDetection.h"

namespace orvalis {

// The shell's folder dialog, titled "Please select the Myst III: Exile folder", rooted at
// My Computer, in its new style with an edit box, centred on the screen (there is no window
// yet to centre it on). Shown again after a refused folder, it starts at that folder. An
// item without a file-system path (My Computer, a printer) or a typed folder that does not
// exist is explained in a message box, and the dialog goes on.
class ShellFolderDialog {
public:
  // The chosen folder's file-system path (UTF-8, no trailing separator), nothing on Cancel.
  [[nodiscard]] std::optional<std::string> Pick();

private:
  std::string last_; // the folder Pick last gave
};

// When the search finds no game: a box says so and offers the folder dialog (asked again
// until a folder passes, as BrowseForDataFolder does, with `refused` telling why) or the
// synthetic demo stems, made into DemoFolder and played. Nothing when the user cancels, or
// when the stems cannot be made (a box says why).
[[nodiscard]] std::optional<DataLocation>
AskForDataFolder(HINSTANCE instance, const DetectionContext& context, ShellFolderDialog& dialog,
                 const std::function<void(const std::string& message)>& refused);

} // namespace orvalis
