#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "detection/uDetection.h"

namespace orvalis {

// The folder dialog, titled "Please select the Myst III: Exile folder".
[[nodiscard]] std::optional<std::string> PickFolderWithDialog();

// When the search finds no game: a box says so and offers the folder dialog (asked again
// until a folder passes, as BrowseForDataFolder does, with `refused` telling why) or the
// synthetic demo stems, made into DemoFolder by the orvalis-demo-data program `demoTool`
// and played. Nothing when the user cancels, or when the stems cannot be made (a box says
// why).
[[nodiscard]] std::optional<DataLocation>
AskForDataFolder(const DetectionContext& context, const QString& demoTool,
                 const std::function<void(const std::string& message)>& refused);

} // namespace orvalis
