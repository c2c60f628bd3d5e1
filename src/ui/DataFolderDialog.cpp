#include "ui/DataFolderDialog.h"

#include <QFileDialog>

namespace orvalis {

std::optional<std::string> PickFolderWithDialog() {
  const QString chosen = QFileDialog::getExistingDirectory(nullptr, kBrowseTitle);
  if (chosen.isEmpty())
    return std::nullopt;
  return chosen.toStdString();
}

} // namespace orvalis
