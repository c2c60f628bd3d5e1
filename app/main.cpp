// Orvalis: plays the adaptive music of Myst III: Exile from the game's own files.
// The one place where every part of the program is made and wired.

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/StartUp.h"
#include "audio/MixerAudio.h"
#include "detection/uDetection.h"
#include "engine/Clock.h"
#include "platform/SpecialFolders.h"
#include "player/MediaControls.h"
#include "player/Program.h"
#include "player/ViewSettings.h"
#include "render/Export.h"
#include "ui/Application.h"
#include "ui/CloseOnSignals.h"
#include "ui/DataFolderDialog.h"
#include "ui/Mpris.h"
#include "ui/ProgramLook.h"
#include "ui/SingleInstance.h"
#include "ui/WindowActivation.h"
#include "ui/uAbout.h"
#include "ui/uPlayer.h"

namespace orvalis {
namespace {

// Said on the terminal when the program ends for want of the game.
const char* const kNoGameHint =
    "orvalis: no Myst III: Exile data found: start with --data-folder DIR (the game's folder "
    "or its M3DATA), or make demo stems with orvalis-demo-data DIR and give that folder\n";

void TellFolderRefused(const std::string& message) {
  QMessageBox::warning(nullptr, "Orvalis", QString::fromStdString(message));
}

// The orvalis-demo-data program: beside this one where both are installed, in the build
// tree's tools folder where ./run.sh built them.
QString DemoTool() {
  const QString folder = QCoreApplication::applicationDirPath();
  const QString installed = folder + "/orvalis-demo-data";
  if (QFileInfo::exists(installed))
    return installed;
  return folder + "/../tools/demo-data/orvalis-demo-data";
}

// Whether two data folders are one, however they are spelled.
bool SameFolder(const QString& a, const QString& b) {
  const QString canonical = QFileInfo(a).canonicalFilePath();
  return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

// The running instance shows its window and this start ends; another data folder cannot
// be given to a player that already plays from one.
[[nodiscard]] int HandOverToRunningInstance(SingleInstance& instance,
                                            const std::optional<DataLocation>& given) {
  if (given) {
    const std::optional<QString> playing = instance.OtherDataFolder();
    if (!playing || !SameFolder(*playing, QString::fromStdString(given->DataFolder))) {
      std::cerr << kAlreadyRunningError;
      return 1;
    }
  }
  instance.RaiseOther();
  return 0;
}

// toolkitArgv: the program's name and Qt's own options, for the application object. A
// folder given on the command line is checked before, so a wrong one is reported on the
// terminal also where no display is to be had.
[[nodiscard]] int Run(int toolkitArgc, char** toolkitArgv, const DetectionContext& context,
                      const std::optional<DataLocation>& given) {
  Application app(toolkitArgc, toolkitArgv);
  // A second start hands over to the first before it looks for the game or opens anything.
  const std::string settings = LocalSettingsPath(context.Env);
  SingleInstance instance(QDBusConnection::sessionBus(), qEnvironmentVariable("XDG_RUNTIME_DIR"),
                          QString::fromStdString(settings.substr(0, settings.rfind('/'))));
  if (!instance.Claim())
    return HandOverToRunningInstance(instance, given);

  std::optional<DataLocation> location = FindDataFolder(given, context);
  if (!location)
    location = AskForDataFolder(context, DemoTool(), TellFolderRefused);
  if (!location) {
    QMessageBox::information(nullptr, "Orvalis", kDataRequiredMessage);
    std::cerr << kNoGameHint;
    return 1;
  }
  instance.SetDataFolder(QString::fromStdString(location->DataFolder));

  SteadyClock clock;
  // The mixer's stream tables and command queue take over half a megabyte: not the stack.
  const auto audio = std::make_unique<audio::MixerAudio>(audio::AudioOutput::Device);
  Program program(clock, *audio, location->DataFolder);
  program.KeepNamesIn(context.Env);
  program.RememberViewIn(context.Env);

  TForm2* about = nullptr;
  TPlayerForm form(
      program.engine, program.player, program.names,
      TPlayerForm::Hooks{
          .closing = [&] { program.End(); },
          .showAbout = [&] { about->exec(); },
          .quit = [&] { app.exit(0); },
          .soundDevice = [&] { return audio->OnDevice(); },
          .saveShowStems = [&](bool shown) { return SaveShowStems(context.Env, shown); },
          .saveNewPerformance = [&](bool on) { return SaveNewPerformance(context.Env, on); },
          .saveView = [&](const ViewState& view) { return program.SaveView(view); },
      });
  form.RestoreView(program.view);
  // The first track after a start sounds the same every time, unless the user asked for a
  // new performance at each start.
  const bool newPerformance = LoadNewPerformance(LocalSettingsPath(context.Env));
  form.NewPerformanceItem->setChecked(newPerformance);
  if (newPerformance)
    program.StartPerformance(render::NewPerformanceNumber());
  form.show();
  audio->WatchDevice([&form] { form.SoundDeviceChanged(); });
  program.Start();
  form.FormCreate();
  form.ShowStems(program.view.stemsShown);
  instance.onRaise = [&] { ShowAndActivate(form); };
  MediaControls controls(program.player);
  const QString icon = ProgramIconFile(
      settings.empty() ? QString() : QFileInfo(QString::fromStdString(settings)).absolutePath());
  MprisService mpris(QDBusConnection::sessionBus(), controls, form,
                     icon.isEmpty() ? QString() : QUrl::fromLocalFile(icon).toString());
  about = new TForm2(&form); // hidden until Help > About...; owned by the main window
  const CloseOnSignals closeOnSignals(&form);
  const int status = app.exec();
  // Quit ends without the window's close: the output, whose watcher calls the window, goes
  // first.
  audio->Free();

  if (const Status saved = SaveSource(context, *location); !saved)
    std::cerr << "orvalis: " << saved.Error() << "\n";
  return status;
}

} // namespace
} // namespace orvalis

int main(int argc, char** argv) {
  orvalis::audio::PreferRelaxedServerLatency(); // before Qt or SDL start a thread
  orvalis::DetectionContext context;
  context.Env = orvalis::CurrentEnvironment();
  const orvalis::StartUp start =
      orvalis::SettleCommandLine(std::vector<std::string>(argv + 1, argv + argc), true, context);
  if (start.exitStatus) {
    std::cout << start.out;
    std::cerr << start.err;
    return *start.exitStatus;
  }

  // Qt sees its own options only, and may take them out of the list it is given.
  std::vector<std::string> toolkitArgs = {argv[0]};
  toolkitArgs.insert(toolkitArgs.end(), start.line.toolkitArgs.begin(),
                     start.line.toolkitArgs.end());
  std::vector<char*> toolkitArgv;
  for (std::string& arg : toolkitArgs)
    toolkitArgv.push_back(arg.data());
  toolkitArgv.push_back(nullptr);
  int toolkitArgc = static_cast<int>(toolkitArgs.size());
  return orvalis::Run(toolkitArgc, toolkitArgv.data(), context, start.given);
}
