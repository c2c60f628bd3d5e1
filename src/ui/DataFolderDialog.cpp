#include "ui/DataFolderDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>

namespace orvalis {

namespace {

// Runs the demo tool into `folder`, the pointer busy meanwhile (a few seconds); why it
// failed, empty when it did not.
QString MakeDemoStems(const QString& demoTool, const QString& folder) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QProcess tool;
  tool.setProcessChannelMode(QProcess::MergedChannels);
  tool.start(demoTool, {folder});
  const bool done = tool.waitForFinished(-1);
  QApplication::restoreOverrideCursor();
  if (!done || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
    return tool.error() == QProcess::FailedToStart ? demoTool + " cannot be started"
                                                   : QString::fromUtf8(tool.readAll()).trimmed();
  return {};
}

} // namespace

std::optional<std::string> PickFolderWithDialog() {
  const QString chosen = QFileDialog::getExistingDirectory(nullptr, kBrowseTitle);
  if (chosen.isEmpty())
    return std::nullopt;
  return chosen.toStdString();
}

std::optional<DataLocation>
AskForDataFolder(const DetectionContext& context, const QString& demoTool,
                 const std::function<void(const std::string& message)>& refused) {
  QMessageBox box(QMessageBox::Information, "Orvalis", kNoGameText);
  box.setInformativeText(kNoGameDetail);
  QPushButton* choose = box.addButton("Choose Folder...", QMessageBox::AcceptRole);
  QPushButton* demo = box.addButton("Play Demo Stems", QMessageBox::AcceptRole);
  box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(choose);
  box.exec();
  if (box.clickedButton() == choose)
    return BrowseForDataFolder(PickFolderWithDialog, refused);
  if (box.clickedButton() != demo)
    return std::nullopt;
  const QString folder = QString::fromStdString(DemoFolder(context.Env));
  const QString failure =
      folder.isEmpty() ? QString(kNoDemoFolderReason) : MakeDemoStems(demoTool, folder);
  if (!failure.isEmpty()) {
    QMessageBox::warning(nullptr, "Orvalis", kDemoFailedMessage + failure);
    return std::nullopt;
  }
  return DemoDataLocation(context);
}

} // namespace orvalis
