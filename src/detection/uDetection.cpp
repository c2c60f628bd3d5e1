#include "uDetection.h"

#include <algorithm>
#include <filesystem>

#include "detection/FctsStr.h"
#include "detection/SteamLibraries.h"
#include "detection/WinePrefixes.h"
#include "platform/IniFile.h"
#include "platform/MountTable.h"

namespace orvalis {

namespace {

namespace fs = std::filesystem;

// Where the game's editions install themselves on Windows, in the order they are tried.
// "C:\Program Files" stands for each Program Files folder of a prefix.
constexpr const char* kDefaultInstallPaths[] = {
    "C:\\Program Files\\Ubi Soft\\Myst III Exile\\M3DATA\\",
    "C:\\Program Files\\Myst III Exile\\M3DATA\\",
    "C:\\GOG Games\\Myst 3\\M3Data\\",
    "C:\\Program Files\\Cyan Worlds\\Myst 25th Anniversary\\Myst III Exile\\M3Data\\",
    "C:\\Program Files\\Steam\\SteamApps\\common\\Myst III Exile\\M3Data\\",
};
constexpr const char* kProgramFiles = "C:\\Program Files";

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

std::string View(const WineRegistry& registry, const char* key) {
  return std::string(registry.Is64Bit() ? kWow64View : kPlainView) + key;
}

// The Linux folder of a drive letter of a prefix, through its dosdevices links.
std::optional<std::string> DriveFolder(const std::string& root, const std::string& prefix,
                                       char drive) {
  const std::string devices = prefix + "/dosdevices";
  const std::string link = devices + "/" + drive + ":";
  std::error_code error;
  const fs::path target = fs::read_symlink(link, error);
  if (!error) {
    if (target.is_absolute())
      return UnderRoot(root, target.string());
    return (fs::path(devices) / target).lexically_normal().string();
  }
  if (fs::is_directory(link, error))
    return link;
  if (drive == 'c')
    return prefix + "/drive_c";
  return std::nullopt;
}

// The folder without a trailing separator, ".." and "." resolved as text.
std::string Normalized(const std::string& folder) {
  fs::path path = fs::path(folder).lexically_normal();
  if (!path.has_filename() && path.has_parent_path() && path != path.root_path())
    path = path.parent_path();
  return path.string();
}

} // namespace

std::string ConfigFilePath(const DetectionContext& context) {
  const std::string path = SharedSettingsPath(context.Env);
  return path.empty() ? std::string() : UnderRoot(context.Root, path);
}

GameSearch::GameSearch(DetectionContext context) : context_(std::move(context)) {}

const std::vector<std::string>& GameSearch::Libraries() {
  if (!libraries_)
    libraries_ = SteamLibraries(context_, files_);
  return *libraries_;
}

const std::vector<GameSearch::Prefix>& GameSearch::Prefixes() {
  if (prefixes_)
    return *prefixes_;
  std::vector<std::string> wanted;
  for (const char* view : {kPlainView, kWow64View})
    for (const char* key : {kUbiSoftKey, kGogKey, kWindowsKey})
      wanted.push_back(std::string(view) + key);
  prefixes_.emplace();
  for (std::string& path : WinePrefixes(context_, Libraries(), files_)) {
    const std::string text = ReadSmallFile(path + "/system.reg", WineRegistry::kMaxBytes);
    prefixes_->push_back({std::move(path), WineRegistry::Parse(text, wanted)});
  }
  return *prefixes_;
}

std::string GameSearch::ProbedWindowsFolder(const std::string& prefix,
                                            const std::string& windowsPath) {
  const std::optional<WindowsPath> path = SplitWindowsPath(windowsPath);
  if (!path)
    return {};
  const std::optional<std::string> drive = DriveFolder(context_.Root, prefix, path->drive);
  if (!drive || drive->empty())
    return {};
  return ProbedFolder(files_, *drive, path->components).value_or(std::string());
}

std::string GameSearch::ReadSavedSource() {
  const std::string path = ConfigFilePath(context_);
  if (path.empty())
    return {};
  IniFile settings(path);
  if (settings.Load())
    return {};
  const std::string source = settings.Get("config", "source").value_or(std::string());
  if (source.empty() || source[0] != '/')
    return {};
  return ProbedFolder(files_, source, {}).value_or(std::string());
}

std::string GameSearch::FindInRegistry() {
  for (const Prefix& prefix : Prefixes()) {
    const WineRegistry& registry = prefix.registry;
    const std::string ubiSoft = View(registry, kUbiSoftKey);
    std::optional<std::string> install = registry.Value(ubiSoft, "Product_Path");
    if (!install)
      install = registry.Value(ubiSoft, "Directory");
    if (install) {
      std::string folder = ProbedWindowsFolder(prefix.path, *install + "\\M3DATA\\");
      if (!folder.empty())
        return folder;
    }
    if (const std::optional<std::string> gog = registry.Value(View(registry, kGogKey), "path")) {
      std::string folder = ProbedWindowsFolder(prefix.path, *gog + "\\M3DATA\\");
      if (!folder.empty())
        return folder;
    }
  }
  return {};
}

std::string GameSearch::FindInDefaultPaths() {
  for (const Prefix& prefix : Prefixes()) {
    std::vector<std::string> programFiles = {kProgramFiles, "C:\\Program Files (x86)"};
    const std::optional<std::string> fromRegistry =
        prefix.registry.Value(View(prefix.registry, kWindowsKey), "ProgramFilesDir");
    if (fromRegistry && !SameIgnoringCase(*fromRegistry, programFiles[0]) &&
        !SameIgnoringCase(*fromRegistry, programFiles[1]))
      programFiles.push_back(*fromRegistry);
    std::vector<std::string> tried;
    for (const char* entry : kDefaultInstallPaths) {
      for (const std::string& folder : programFiles) {
        const std::string candidate = ReplaceAll(entry, kProgramFiles, folder);
        if (std::find(tried.begin(), tried.end(), candidate) != tried.end())
          continue;
        tried.push_back(candidate);
        std::string found = ProbedWindowsFolder(prefix.path, candidate);
        if (!found.empty())
          return found;
      }
    }
  }
  for (const std::string& library : Libraries())
    if (std::optional<std::string> found = ProbedFolder(files_, library, kSteamInstall))
      return *found;
  return {};
}

std::string GameSearch::FindOnDiscs() {
  const std::string table = UnderRoot(context_.Root, context_.MountTable);
  if (table.empty())
    return {};
  for (const Mount& mount : ParseMountTable(ReadSmallFile(table, kMaxMountTableBytes))) {
    if (std::find(std::begin(kDiscTypes), std::end(kDiscTypes), mount.type) == std::end(kDiscTypes))
      continue;
    const std::string base = UnderRoot(context_.Root, mount.mountPoint);
    if (base.empty())
      continue;
    if (std::optional<std::string> found = ProbedFolder(files_, base, {"M3Data"}))
      return *found;
  }
  return {};
}

DataLocation DetectDataFolder(const DetectionContext& context) {
  GameSearch search(context);
  for (auto step : {&GameSearch::ReadSavedSource, &GameSearch::FindInRegistry,
                    &GameSearch::FindInDefaultPaths, &GameSearch::FindOnDiscs}) {
    std::string folder = (search.*step)();
    if (!folder.empty())
      return {std::move(folder), 1, true};
  }
  return {};
}

std::optional<std::string> AcceptChosenFolder(const std::string& folder) {
  PathLookup files;
  auto gameData = [&](const std::string& base) -> std::optional<std::string> {
    const std::optional<std::string> data = files.FindFolder(base, {"M3DATA"});
    if (!data)
      return std::nullopt;
    if (!files.FindFile(*data, {"RSRC.m3r"}) &&
        !files.FindFile(*data, {"COMM", "COMM_BadClick.wav"}))
      return std::nullopt;
    return WithTrailingSlash(*data);
  };
  const std::string chosen = Normalized(folder);
  if (std::optional<std::string> inside = gameData(chosen))
    return inside;
  return gameData(Normalized(chosen + "/.."));
}

std::string RefusedFolderMessage(const std::string& folder) {
  return "This folder holds no Myst III: Exile data: neither it nor the folder above it has "
         "M3DATA/RSRC.m3r or M3DATA/COMM/COMM_BadClick.wav.\n\n" +
         folder + "\n\nPlease choose the game's folder or its M3DATA folder.";
}

DataFolderArgument ValidateDataFolderArgument(const std::string& folder) {
  if (folder.empty())
    return {{}, "no data folder given"};
  std::error_code error;
  const fs::path absolute = fs::absolute(folder, error);
  const std::string path = Normalized(absolute.string());
  if (error || !fs::is_directory(path, error))
    return {{}, "data folder " + folder + " does not exist or is not a folder"};
  PathLookup files;
  std::optional<std::string> data = ProbedFolder(files, path, {});
  if (!data)
    data = ProbedFolder(files, path, {"M3DATA"});
  if (!data)
    data = AcceptChosenFolder(path);
  if (!data)
    return {{},
            "data folder " + folder +
                " holds no Myst III: Exile data: neither it nor its M3DATA folder has "
                "COMM/COMM_SqueeChirp.wav"};
  return {{std::move(*data), 1, false}, {}};
}

std::optional<std::string> SaveSource(const DetectionContext& context,
                                      const DataLocation& location) {
  if (!location.DataFound || !location.Remember || location.DataFolder.empty())
    return std::nullopt;
  const std::string path = ConfigFilePath(context);
  if (path.empty())
    return "no folder for the settings file: neither XDG_CONFIG_HOME nor HOME is set";
  IniFile settings(path);
  if (std::optional<std::string> error = settings.Load())
    return error;
  settings.Set("config", "source", location.DataFolder);
  return settings.Save();
}

} // namespace orvalis
