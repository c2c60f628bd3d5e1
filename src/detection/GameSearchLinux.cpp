/*
 * Looks for the game's data folder in the saved settings, the prefixes' registries, the usual
 * install folders and mounted discs, returning the first folder that passes the probe, or an empty
 * string. The searches share one State, which collects libraries, prefixes and registries at first
 * use and keeps them for later calls. Libraries come before prefixes, because the prefix search
 * takes them as input. A Windows path is split into drive and names, the drive is turned into a
 * Linux folder through the prefix, and ProbedFolder checks the names below it.
 */
#include "uDetection.h"

#include <algorithm>
#include <filesystem>

#include "detection/DefaultInstallPaths.h"
#include "detection/FctsStr.h"
#include "detection/SteamLibraries.h"
#include "detection/WinePrefixes.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/MountTable.h"

// The Linux side of the search: the game as installed in Wine-style prefixes and Steam
// libraries, and on mounted discs.
namespace orvalis {

namespace {

namespace fs = std::filesystem;

// The game's folder inside a Steam library (the Steam edition, run by Proton).
const std::vector<std::string> kSteamInstall = {"steamapps", "common", "Myst III Exile", "M3Data"};

// Registry keys below HKLM\Software, as a 32-bit program sees them.
constexpr const char* kUbiSoftKey = "Ubi Soft\\Myst III: Exile";
constexpr const char* kGogKey = "GOG.com\\Games\\1766899243";
constexpr const char* kWindowsKey = "Microsoft\\Windows\\CurrentVersion";
constexpr const char* kPlainView = "Software\\";
constexpr const char* kWow64View = "Software\\Wow6432Node\\";

// The file systems of CDs and DVDs.
constexpr const char* kDiscTypes[] = {"iso9660", "udf"};

// A 64-bit registry keeps the software keys of 32-bit programs below Wow6432Node, while a 32-bit
// one has them directly below Software.
std::string View(const WineRegistry& registry, const char* key) {
  return std::string(registry.Is64Bit() ? kWow64View : kPlainView) + key;
}

// The Linux folder of a drive letter of a prefix, through its dosdevices links.
[[nodiscard]] std::optional<std::string> DriveFolder(const std::string& root,
                                                     const std::string& prefix, char drive) {
  const std::string devices = prefix + "/dosdevices";
  const std::string link = devices + "/" + drive + ":";
  std::error_code error;
  const fs::path target = fs::read_symlink(PathFromUtf8(link), error);
  if (!error) {
    if (target.is_absolute())
      return UnderRoot(root, Utf8FromPath(target));
    // A relative target counts from dosdevices, not from the working directory: "../drive_c"
    // becomes the prefix's own drive_c.
    return Utf8FromPath((PathFromUtf8(devices) / target).lexically_normal());
  }
  // Reached when the entry cannot be read as a link; a real directory of that name serves as the
  // drive too.
  if (fs::is_directory(PathFromUtf8(link), error))
    return link;
  // Only drive C has a customary place to fall back on; its existence is not checked here but left
  // to the probe.
  if (drive == 'c')
    return prefix + "/drive_c";
  return std::nullopt;
}

} // namespace

// The optionals tell "not looked up yet" from "looked up, nothing found", so an empty result is
// kept and not searched for again.
struct GameSearch::State {
  struct Prefix {
    std::string path;
    std::optional<WineRegistry> registry; // read when the search first needs it
  };
  std::vector<Prefix>& Prefixes();
  const WineRegistry& RegistryOf(Prefix& prefix);
  const std::vector<std::string>& Libraries();
  // A folder given as a Windows path inside a prefix, when it holds kProbeFile.
  std::string ProbedWindowsFolder(const std::string& prefix, const std::string& windowsPath);

  DetectionContext context;
  PathLookup files;
  std::optional<std::vector<std::string>> libraries;
  std::optional<std::vector<Prefix>> prefixes;
};

std::string ConfigFilePath(const DetectionContext& context) {
  const std::string path = SharedSettingsPath(context.Env);
  return path.empty() ? std::string() : UnderRoot(context.Root, path);
}

GameSearch::GameSearch(DetectionContext context) : state_(std::make_unique<State>()) {
  state_->context = std::move(context);
}

// Defined here, where State is complete, as the unique_ptr needs the full type to delete it.
GameSearch::~GameSearch() = default;

const std::vector<std::string>& GameSearch::State::Libraries() {
  if (!libraries)
    libraries = SteamLibraries(context, files);
  return *libraries;
}

std::vector<GameSearch::State::Prefix>& GameSearch::State::Prefixes() {
  // Filled once and not resized afterwards, so references to its elements stay valid while a
  // search reads their registries.
  if (!prefixes) {
    prefixes.emplace();
    for (std::string& path : WinePrefixes(context, Libraries(), files))
      prefixes->push_back({std::move(path), std::nullopt});
  }
  return *prefixes;
}

const WineRegistry& GameSearch::State::RegistryOf(Prefix& prefix) {
  if (!prefix.registry) {
    std::vector<std::string> wanted;
    // Both views are asked for, 2 x 3 = 6 keys, because View can choose between them only once the
    // registry has been read.
    for (const char* view : {kPlainView, kWow64View})
      for (const char* key : {kUbiSoftKey, kGogKey, kWindowsKey})
        wanted.push_back(std::string(view) + key);
    prefix.registry = WineRegistry::Read(prefix.path + "/system.reg", wanted);
  }
  return *prefix.registry;
}

std::string GameSearch::State::ProbedWindowsFolder(const std::string& prefix,
                                                   const std::string& windowsPath) {
  const std::optional<WindowsPath> path = SplitWindowsPath(windowsPath);
  if (!path)
    return {};
  const std::optional<std::string> drive = DriveFolder(context.Root, prefix, path->drive);
  if (!drive || drive->empty())
    return {};
  return ProbedFolder(files, *drive, path->components).value_or(std::string());
}

std::string GameSearch::ReadSavedSource() {
  const std::string path = ConfigFilePath(state_->context);
  if (path.empty())
    return {};
  IniFile settings(path);
  if (!settings.Load())
    return {}; // an unreadable settings file remembers nothing
  const std::string source = settings.Get("config", "source").value_or(std::string());
  // Only an absolute Linux path is taken; it is probed as it stands, with no names to add below
  // it.
  if (source.empty() || source[0] != '/')
    return {};
  return ProbedFolder(state_->files, source, {}).value_or(std::string());
}

std::string GameSearch::FindInRegistry() {
  for (State::Prefix& prefix : state_->Prefixes()) {
    const WineRegistry& registry = state_->RegistryOf(prefix);
    const std::string ubiSoft = View(registry, kUbiSoftKey);
    std::optional<std::string> install = registry.Value(ubiSoft, "Product_Path");
    // Directory stands in only when Product_Path is missing, not when the folder it names fails
    // the probe.
    if (!install)
      install = registry.Value(ubiSoft, "Directory");
    if (install) {
      // A value that already ends in a backslash does no harm: "C:\Games\" gives
      // "C:\Games\\M3DATA\", and SplitWindowsPath leaves out the empty name between the two.
      std::string folder = state_->ProbedWindowsFolder(prefix.path, *install + "\\M3DATA\\");
      if (!folder.empty())
        return folder;
    }
    // Tried as well when the Ubi Soft key named a folder that failed the probe, such as one left
    // behind by a removed install.
    if (const std::optional<std::string> gog = registry.Value(View(registry, kGogKey), "path")) {
      std::string folder = state_->ProbedWindowsFolder(prefix.path, *gog + "\\M3DATA\\");
      if (!folder.empty())
        return folder;
    }
  }
  return {};
}

std::string GameSearch::FindInDefaultPaths() {
  for (State::Prefix& prefix : state_->Prefixes()) {
    std::vector<std::string> programFiles = {kProgramFiles, "C:\\Program Files (x86)"};
    const WineRegistry& registry = state_->RegistryOf(prefix);
    const std::optional<std::string> fromRegistry =
        registry.Value(View(registry, kWindowsKey), "ProgramFilesDir");
    // Adds a folder only when the registry names a third one, for instance a translated or moved
    // Program Files; the two usual ones are already listed.
    if (fromRegistry && !SameIgnoringCase(*fromRegistry, programFiles[0]) &&
        !SameIgnoringCase(*fromRegistry, programFiles[1]))
      programFiles.push_back(*fromRegistry);
    std::vector<std::string> tried;
    for (const char* entry : kDefaultInstallPaths) {
      for (const std::string& folder : programFiles) {
        // With the second folder, the first entry becomes "C:\Program Files (x86)\Ubi Soft\Myst
        // III Exile\M3DATA\". An entry outside Program Files, such as the one in "C:\GOG Games",
        // comes out the same for every folder, and the tried list keeps it from being probed
        // again.
        const std::string candidate = ReplaceAll(entry, kProgramFiles, folder);
        if (std::find(tried.begin(), tried.end(), candidate) != tried.end())
          continue;
        tried.push_back(candidate);
        std::string found = state_->ProbedWindowsFolder(prefix.path, candidate);
        if (!found.empty())
          return found;
      }
    }
  }
  // Libraries are Linux folders already, so they need no drive lookup and are searched once, after
  // all the prefixes.
  for (const std::string& library : state_->Libraries())
    if (std::optional<std::string> found = ProbedFolder(state_->files, library, kSteamInstall))
      return *found;
  return {};
}

std::string GameSearch::FindOnDiscs() {
  const std::string table = UnderRoot(state_->context.Root, state_->context.MountTable);
  if (table.empty())
    return {};
  for (const Mount& mount : ParseMountTable(ReadSmallFile(table, kMaxMountTableBytes))) {
    if (std::find(std::begin(kDiscTypes), std::end(kDiscTypes), mount.type) == std::end(kDiscTypes))
      continue;
    // The table gives mount points as the system sees them, so they are placed below Root like the
    // table's own path.
    const std::string base = UnderRoot(state_->context.Root, mount.mountPoint);
    if (base.empty())
      continue;
    if (std::optional<std::string> found = ProbedFolder(state_->files, base, {"M3Data"}))
      return *found;
  }
  return {};
}

} // namespace orvalis
