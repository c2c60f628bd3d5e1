#include "uDetection.h"

#include <filesystem>

#include "detection/DefaultInstallPaths.h"
#include "detection/FctsStr.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/PathLookup.h"
#include "platform/WindowsSystem.h"

// The Windows side of the search: the registry of the machine, the default install paths
// below its Program Files folder, and its CD-ROM drives.
namespace orvalis {

namespace {

// Registry keys below HKEY_LOCAL_MACHINE.
constexpr const char* kUbiSoftKey = "SOFTWARE\\ubi soft\\myst III: Exile";
constexpr const char* kGogKey = "SOFTWARE\\GOG.com\\Games\\1766899243";
constexpr const char* kWindowsKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

// Whether the folder (ending in a separator) holds kProbeFile, looked up as the stems are
// when they play: a folder the player could not read is not taken for the game's.
bool HoldsProbeFile(const std::string& folder) {
  PathLookup files;
  return files.FindFile(folder, kProbeFile).has_value();
}

std::string IfProbed(std::string folder) {
  return HoldsProbeFile(folder) ? folder : std::string();
}

// The Program Files folder as a 32-bit program sees it.
std::string ProgramFilesFolder() {
  std::string folder = ProgramFilesFolderFromShell();
  if (folder.empty())
    folder = MachineRegistryString(kWindowsKey, "ProgramFilesDir").value_or(kProgramFiles);
  return folder;
}

} // namespace

struct GameSearch::State {
  DetectionContext context;
};

GameSearch::GameSearch(DetectionContext context) : state_(std::make_unique<State>()) {
  state_->context = std::move(context);
}

GameSearch::~GameSearch() = default;

std::string ConfigFilePath(const DetectionContext& context) {
  const std::string path = SharedSettingsPath(context.Env);
  if (path.empty())
    return {};
  std::error_code error;
  std::filesystem::create_directories(PathFromUtf8(path).parent_path(), error);
  return path;
}

std::string GameSearch::ReadSavedSource() {
  const std::string path = ConfigFilePath(state_->context);
  if (path.empty())
    return {};
  IniFile settings(path);
  if (!settings.Load())
    return {}; // an unreadable settings file remembers nothing
  const std::string source = settings.Get("config", "source").value_or(std::string());
  return source.empty() ? std::string() : IfProbed(source);
}

std::string GameSearch::FindInRegistry() {
  std::string folder;
  std::optional<std::string> install = MachineRegistryString(kUbiSoftKey, "Product_Path");
  if (!install)
    install = MachineRegistryString(kUbiSoftKey, "Directory");
  if (install)
    folder = *install + "\\M3DATA\\";
  if (folder.empty() || !HoldsProbeFile(folder)) {
    folder.clear();
    if (const std::optional<std::string> gog = MachineRegistryString(kGogKey, "path"))
      folder = *gog + "\\M3DATA\\";
  }
  return IfProbed(folder);
}

std::string GameSearch::FindInDefaultPaths() {
  const std::string programFiles = ProgramFilesFolder();
  for (const char* entry : kDefaultInstallPaths) {
    std::string candidate = ReplaceAll(entry, kProgramFiles, programFiles);
    if (HoldsProbeFile(candidate))
      return candidate;
  }
  return {};
}

std::string GameSearch::FindOnDiscs() {
  const CriticalErrorBoxesOff quiet;
  const uint32_t drives = LogicalDriveMask();
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (!(drives & (1u << (letter - 'A'))) || !IsCdRomDrive(letter))
      continue;
    std::string folder = std::string(1, letter) + ":\\M3Data\\";
    if (HoldsProbeFile(folder))
      return folder;
  }
  return {};
}

} // namespace orvalis
