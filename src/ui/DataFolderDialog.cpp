#include "ui/DataFolderDialog.h"

#include <QFileDialog>

namespace orvalis {

std::optional<DataLocation>
BrowseForDataFolder(const std::function<std::optional<std::string>()>& pick,
                    const std::function<void(const std::string& message)>& refused) {
  for (;;) {
    const std::optional<std::string> chosen = pick();
    if (!chosen)
      return std::nullopt;
    if (auto folder = AcceptChosenFolder(*chosen))
      return DataLocation{*folder, 1, true};
    refused(RefusedFolderMessage(*chosen));
  }
}

std::optional<std::string> PickFolderWithDialog() {
  const QString chosen = QFileDialog::getExistingDirectory(nullptr, kBrowseTitle);
  if (chosen.isEmpty())
    return std::nullopt;
  return chosen.toStdString();
}

} // namespace orvalis
