#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "detection/uUtils.h"
#include "platform/WineRegistry.h"

namespace orvalis {

inline constexpr const char* kDataRequiredMessage = "Myst III is required to use this application";
inline constexpr const char* kBrowseTitle = "Please select the Myst III: Exile folder";

// The outcome of the search for the game's data folder.
struct DataLocation {
  std::string DataFolder; // ends in '/'; empty when nothing was found
  uint8_t DataFound = 0;  // the start-up gate
  bool Remember = false;  // whether SaveSource keeps it for the next start
};

// The settings file that remembers the data folder between runs:
// $XDG_CONFIG_HOME/Thandry/Orvalis/config.ini, below the context's root. Empty when
// neither XDG_CONFIG_HOME nor HOME gives a folder.
std::string ConfigFilePath(const DetectionContext& context);

// The steps of the search, each giving a folder that holds kProbeFile, ending in '/', or
// an empty string. Made once per search: it lists the Steam libraries and Wine prefixes
// and reads each prefix's registry once, on first use.
class GameSearch {
public:
  explicit GameSearch(DetectionContext context);

  // The folder remembered by SaveSource, when it still holds the game. A Windows path
  // (a value left by the Windows build of the program) is not accepted.
  std::string ReadSavedSource();
  // The install folders that the game's Ubi Soft and GOG editions leave in the registry
  // of each prefix, as a 32-bit program sees them.
  std::string FindInRegistry();
  // The game's usual install folders inside each prefix, then in every Steam library.
  std::string FindInDefaultPaths();
  // M3Data on each mounted CD or DVD file system, in the mount table's order.
  std::string FindOnDiscs();

private:
  struct Prefix {
    std::string path;
    WineRegistry registry;
  };
  const std::vector<Prefix>& Prefixes();
  const std::vector<std::string>& Libraries();
  // A folder given as a Windows path inside a prefix, when it holds kProbeFile.
  std::string ProbedWindowsFolder(const std::string& prefix, const std::string& windowsPath);

  DetectionContext context_;
  PathLookup files_;
  std::optional<std::vector<std::string>> libraries_;
  std::optional<std::vector<Prefix>> prefixes_;
};

// The search in its order: saved source, registries, default paths, discs. When it finds
// nothing, the caller shows the folder dialog (AcceptChosenFolder) and, failing that,
// kDataRequiredMessage. Nothing is written here; see SaveSource.
DataLocation DetectDataFolder(const DetectionContext& context);

// The folder dialog's test of a chosen folder: the game's folder (M3DATA/RSRC.m3r or
// M3DATA/COMM/COMM_BadClick.wav in it) gives its M3DATA folder; the data folder itself or
// a folder beside it gives ../M3DATA, resolved. Nothing when the dialog must ask again.
std::optional<std::string> AcceptChosenFolder(const std::string& folder);

// What the folder dialog tells the user about a folder AcceptChosenFolder refused: the
// files it looked for, and the folder.
std::string RefusedFolderMessage(const std::string& folder);

// The folder named on the command line (--data-folder): the game's folder or M3DATA
// itself, accepted when it holds kProbeFile or passes the dialog's test. Either the
// location (used for this run only, never saved) or an error message naming the folder.
struct DataFolderArgument {
  DataLocation location;
  std::string error;
};
DataFolderArgument ValidateDataFolderArgument(const std::string& folder);

// Writes the data folder as key "source" of section "config" of ConfigFilePath, keeping
// the rest of the file. Writes nothing for a location that was not found or is not to be
// remembered. Returns the error, naming the file, when the write fails or the existing
// file cannot be read.
std::optional<std::string> SaveSource(const DetectionContext& context,
                                      const DataLocation& location);

} // namespace orvalis
