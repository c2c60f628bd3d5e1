#include "ui/DataFolderDialog.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>

namespace orvalis {

namespace {

// A box with a moving bar that the user cannot close (Escape, the close box): what it waits
// for ends by itself.
class BusyBox : public QProgressDialog {
public:
  explicit BusyBox(const QString& text) : QProgressDialog(text, QString(), 0, 0) {}
  void reject() override {}

protected:
  void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

// Runs the demo tool into `folder` while a box says so (a few seconds; the box has no
// Cancel, the tool ends by itself); why it failed, empty when it did not.
QString MakeDemoStems(const QString& demoTool, const QString& folder) {
  QProcess tool;
  tool.setProcessChannelMode(QProcess::MergedChannels);
  tool.start(demoTool, {folder});
  if (!tool.waitForStarted(-1))
    return demoTool + " cannot be started";
  BusyBox making(kMakingDemoText);
  making.setWindowTitle("Orvalis");
  making.setWindowModality(Qt::ApplicationModal);
  making.setMinimumDuration(0);
  making.show();
  // The tool's end is told through this thread's events, so it cannot slip in before the
  // loop runs.
  QEventLoop loop;
  QObject::connect(&tool, &QProcess::finished, &loop, &QEventLoop::quit);
  if (tool.state() != QProcess::NotRunning)
    loop.exec();
  if (tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0)
    return {};
  const QString said = QString::fromUtf8(tool.readAll()).trimmed();
  if (!said.isEmpty())
    return said;
  return tool.exitStatus() == QProcess::CrashExit
             ? demoTool + " crashed"
             : demoTool + " ended with status " + QString::number(tool.exitCode());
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
