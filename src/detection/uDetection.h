#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "detection/uUtils.h"
#include "platform/Result.h"
#include "platform/SpecialFolders.h"
#include "platform/WineRegistry.h"

namespace orvalis {

inline constexpr const char* kDataRequiredMessage = "Myst III is required to use this application";
inline constexpr const char* kBrowseTitle = "Please select the Myst III: Exile folder";
// The box that comes when no game is found, the box shown while the demo stems it offers
// are made, and what it says when they cannot be made (followed by why).
inline constexpr const char* kNoGameText = "No Myst III: Exile was found on this computer.";
inline constexpr const char* kNoGameDetail =
    "Choose the game's folder, or make synthetic demo stems and play those: sounds made up "
    "for each stem of the tracks, not the game's music. A game installed later is still "
    "found first.";
inline constexpr const char* kMakingDemoText = "Making the demo stems...";
inline constexpr const char* kDemoFailedMessage = "The demo stems cannot be made: ";
inline constexpr const char* kNoDemoFolderReason = "there is no folder for them";

// The outcome of the search for the game's data folder.
struct DataLocation {
  std::string DataFolder; // ends in '/'; empty when nothing was found
  uint8_t DataFound = 0;  // the start-up gate
  bool Remember = false;  // whether SaveSource keeps it for the next start
};

// The settings file that remembers the data folder between runs. On Linux
// $XDG_CONFIG_HOME/Thandry/Orvalis/config.ini, below the context's root, empty when neither
// XDG_CONFIG_HOME nor HOME gives a folder; on Windows the common application-data folder
// (else the user's) + \Thandry\Orvalis\config.ini, its folder created.
std::string ConfigFilePath(const DetectionContext& context);

// The steps of the search, each giving a folder that holds kProbeFile, ending in the
// system's separator, or an empty string. Each system has its own side, picked by the
// build. On Linux a search lists the Steam libraries and Wine prefixes and reads each
// prefix's registry once, when the search first reaches that prefix, so a game found in
// one prefix spares reading the registries of the ones after it. On Windows it reads the machine's
// registry (the 32-bit view, as the game's installers wrote it) and asks the drives; the context is
// not used there.
class GameSearch {
public:
  explicit GameSearch(DetectionContext context);
  ~GameSearch();
  GameSearch(const GameSearch&) = delete;
  GameSearch& operator=(const GameSearch&) = delete;

  // The folder remembered by SaveSource, when it still holds the game. On Linux a Windows
  // path (a value left by the Windows build of the program) is not accepted.
  [[nodiscard]] std::string ReadSavedSource();
  // The install folders that the game's Ubi Soft and GOG editions leave in the registry
  // (of each prefix, on Linux), as a 32-bit program sees them.
  [[nodiscard]] std::string FindInRegistry();
  // The game's usual install folders (inside each prefix, then in every Steam library, on
  // Linux).
  [[nodiscard]] std::string FindInDefaultPaths();
  // M3Data on each CD-ROM drive from A: to Z: (Windows) or on each mounted CD or DVD file
  // system in the mount table's order (Linux).
  [[nodiscard]] std::string FindOnDiscs();

private:
  // What each system's search keeps between its steps.
  struct State;
  std::unique_ptr<State> state_;
};

// The search in its order: saved source, registries, default paths, discs. When it finds
// nothing, the caller shows the folder dialog (AcceptChosenFolder) and, failing that,
// kDataRequiredMessage. Nothing is written here; see SaveSource.
[[nodiscard]] DataLocation DetectDataFolder(const DetectionContext& context);

// The test of a folder the user names, in the folder dialog or with --data-folder: a folder
// that holds kProbeFile, or whose M3DATA holds it, is the data folder; the game's folder
// (M3DATA/RSRC.m3r or M3DATA/COMM/COMM_BadClick.wav in it) gives its M3DATA folder; the data
// folder itself or a folder beside it gives ../M3DATA, resolved. Nothing when the dialog
// must ask again.
[[nodiscard]] std::optional<std::string> AcceptChosenFolder(const std::string& folder);

// What the folder dialog tells the user about a folder AcceptChosenFolder refused: the
// files it looked for, and the folder.
std::string RefusedFolderMessage(const std::string& folder);

// Asks the user for the game's folder until a folder passes the game test or the user
// cancels. `pick` shows the dialog once and gives the chosen folder, nothing on cancel;
// `refused` tells the user why a chosen folder did not pass, before the dialog comes again.
[[nodiscard]] std::optional<DataLocation>
BrowseForDataFolder(const std::function<std::optional<std::string>()>& pick,
                    const std::function<void(const std::string& message)>& refused);

// The folder named on the command line (--data-folder): the game's folder or M3DATA
// itself, accepted when it holds kProbeFile or passes the dialog's test. Either the
// location (used for this run only, never saved) or an error message naming the folder.
Result<DataLocation> ValidateDataFolderArgument(const std::string& argument);

// The folder the synthetic demo stems are made in (by ./run.sh, or when the user asks for
// them because no game was found): "demo" beside the per-user settings file. Empty when
// that file has no folder.
std::string DemoFolder(const Environment& env);
// The demo stems as the data folder of a run, never saved as the game's folder, when
// DemoFolder holds them (on Linux below the context's root).
[[nodiscard]] std::optional<DataLocation> DemoDataLocation(const DetectionContext& context);

// The data folder of a run: `given` when the command line named one (checked by
// ValidateDataFolderArgument), else the search's (DetectDataFolder), else the demo stems
// once made (DemoDataLocation), so that any game found wins over them. Nothing when none is
// found: the caller then offers the folder dialog and the demo stems, or says
// kDataRequiredMessage and ends.
[[nodiscard]] std::optional<DataLocation> FindDataFolder(const std::optional<DataLocation>& given,
                                                         const DetectionContext& context);

// Writes the data folder as key "source" of section "config" of ConfigFilePath, keeping
// the rest of the file. Writes nothing for a location that was not found or is not to be
// remembered. Fails with a message naming the file when the write fails or the existing
// file cannot be read.
Status SaveSource(const DetectionContext& context, const DataLocation& location);

} // namespace orvalis
