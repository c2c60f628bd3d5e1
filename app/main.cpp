// Orvalis: plays the adaptive music of Myst III: Exile from the game's own files.
// The one place where every part of the program is made and wired.

#include <QMessageBox>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "audio/MixerAudio.h"
#include "detection/uDetection.h"
#include "engine/Clock.h"
#include "engine/uVariables.h"
#include "platform/PathLookup.h"
#include "platform/SpecialFolders.h"
#include "player/Player.h"
#include "player/TrackNames.h"
#include "player/TrackNamesFile.h"
#include "scripts/TrackTable.h"
#include "ui/Application.h"
#include "ui/DataFolderDialog.h"
#include "ui/uAbout.h"
#include "ui/uPlayer.h"

namespace orvalis {
namespace {

const char* const kUsage =
    "Usage: orvalis [--data-folder DIR] [--print-data-folder]\n"
    "\n"
    "Plays the adaptive music of Myst III: Exile from an installed copy of the game.\n"
    "  --data-folder DIR    use the game in DIR (its folder or M3DATA) for this run only\n"
    "  --print-data-folder  print the game's data folder that would be used, and exit\n"
    "                       (status 1 when none is found)\n"
    "  --help, --version\n";

struct Arguments {
  std::string dataFolder;
  bool printDataFolder = false;
  bool help = false;
  bool version = false;
  std::string error;
};

Arguments Parse(int argc, char** argv) {
  Arguments a;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help")
      a.help = true;
    else if (arg == "--version")
      a.version = true;
    else if (arg == "--print-data-folder")
      a.printDataFolder = true;
    else if (arg == "--data-folder" && i + 1 < argc && argv[i + 1][0] != '\0')
      a.dataFolder = argv[++i];
    else if (arg == "--data-folder")
      a.error = "--data-folder needs a folder";
    // Anything else is left to Qt (-platform, -display, ...).
  }
  return a;
}

int Run(int argc, char** argv, const Arguments& args) {
  DetectionContext context;
  context.Env = CurrentEnvironment();

  // A folder given on the command line is checked before any window, so a wrong one is
  // reported on the terminal also where no display is to be had.
  DataLocation location;
  if (!args.dataFolder.empty()) {
    const DataFolderArgument given = ValidateDataFolderArgument(args.dataFolder);
    if (!given.error.empty()) {
      std::cerr << "orvalis: error: " << given.error << "\n";
      return 2;
    }
    location = given.location;
  }

  Application app(argc, argv);
  if (location.DataFound == 0) {
    location = DetectDataFolder(context);
    if (location.DataFound == 0) {
      if (auto chosen = BrowseForDataFolder(PickFolderWithDialog)) {
        location = *chosen;
      } else {
        QMessageBox::information(nullptr, "Orvalis", kDataRequiredMessage);
        return 1;
      }
    }
  }

  SteadyClock clock;
  audio::MixerAudio audio(audio::AudioOutput::Device);
  PathLookup files;
  Engine engine(clock, audio, files);
  engine.DataFolder = location.DataFolder;
  TrackTable tracks(engine);
  Player player(engine, tracks);
  TrackNames names(player);
  const std::string namesFile = LocalSettingsPath(context.Env);
  LoadTrackNames(namesFile, player);
  // Every rename reaches the file at once, so no way of ending the program loses one.
  names.onChanged = [&] { SaveTrackNames(namesFile, player); };

  TForm2* about = nullptr;
  TPlayerForm form(engine, player, names,
                   TPlayerForm::Hooks{[&] { SaveTrackNames(namesFile, player); },
                                      [&] { about->exec(); }, [&] { app.exit(0); }, nullptr});
  form.show();
  form.FormCreate();
  about = new TForm2(&form); // hidden until Help > About...; owned by the main window
  const int status = app.exec();

  if (auto error = SaveSource(context, location))
    std::cerr << "orvalis: " << *error << "\n";
  return status;
}

} // namespace
} // namespace orvalis

int main(int argc, char** argv) {
  const orvalis::Arguments args = orvalis::Parse(argc, argv);
  if (args.help) {
    std::cout << orvalis::kUsage;
    return 0;
  }
  if (args.version) {
    std::cout << "orvalis " << ORVALIS_VERSION << "\n";
    return 0;
  }
  if (!args.error.empty()) {
    std::cerr << "orvalis: error: " << args.error << "\n";
    return 2;
  }
  if (args.printDataFolder) {
    orvalis::DetectionContext context;
    context.Env = orvalis::CurrentEnvironment();
    const orvalis::DataLocation found = orvalis::DetectDataFolder(context);
    if (found.DataFound == 0)
      return 1;
    std::cout << found.DataFolder << "\n";
    return 0;
  }
  return orvalis::Run(argc, argv, args);
}
