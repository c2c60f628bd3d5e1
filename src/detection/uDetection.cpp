/*
 * Decides which folder a run takes its game data from and remembers it for the next one. A folder
 * given on the command line wins, then the automatic search, then the demo stems; the dialog loop
 * is a separate way in for the caller. Folders named by the user, typed or picked, share one
 * acceptance test, so both follow the same rules. The Remember flag set along each path decides
 * whether SaveSource later writes the folder down.
 */
#include "uDetection.h"

#include <algorithm>
#include <filesystem>

#include "detection/FctsStr.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/SpecialFolders.h"
#include "platform/System.h"

namespace orvalis {

namespace {

namespace fs = std::filesystem;

// The folder without a trailing separator, ".." and "." resolved as text.
std::string Normalized(const std::string& folder) {
  fs::path path = PathFromUtf8(folder).lexically_normal();
  // "/games/M3DATA/" has an empty file name after normalizing, and its parent is the same folder
  // without the slash. A root is left alone, as its separator is part of it.
  if (!path.has_filename() && path.has_parent_path() && path != path.root_path())
    path = path.parent_path();
  return Utf8FromPath(path);
}

// Where a folder the user named was searched for the game's files, in the system's
// separators, for the messages that refuse it.
std::string WhereTheGameWasLookedFor() {
  std::string where = "neither it nor its M3DATA folder has COMM/COMM_SqueeChirp.wav, and "
                      "neither it nor the folder above it has M3DATA/RSRC.m3r or "
                      "M3DATA/COMM/COMM_BadClick.wav";
  std::replace(where.begin(), where.end(), '/', static_cast<char>(fs::path::preferred_separator));
  return where;
}

// Errors that mean the folder is not there (or is a file), as opposed to one that cannot be
// read.
bool IsMissing(const std::error_code& error) {
  return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
}

} // namespace

DataLocation DetectDataFolder(const DetectionContext& context) {
  GameSearch search(context);
  // One GameSearch serves all the steps, so what it keeps in its state carries over from one to
  // the next. The first folder that is not empty ends the search, and later steps do not run.
  for (auto step : {&GameSearch::ReadSavedSource, &GameSearch::FindInRegistry,
                    &GameSearch::FindInDefaultPaths, &GameSearch::FindOnDiscs}) {
    std::string folder = (search.*step)();
    if (!folder.empty())
      return {std::move(folder), 1, true};
  }
  // DataFound stays 0 here, which is what FindDataFolder tests before it turns to the demo stems.
  return {};
}

// The two tests for the probe file come first, so a folder holding it is taken before its M3DATA
// or its parent is considered.
std::optional<std::string> AcceptChosenFolder(const std::string& folder) {
  PathLookup files;
  const std::string chosen = Normalized(folder);
  if (std::optional<std::string> data = ProbedFolder(files, chosen, {}))
    return data;
  if (std::optional<std::string> data = ProbedFolder(files, chosen, {"M3DATA"}))
    return data;
  // Accepts a base folder by other files of the game, either of which is enough; the probe file
  // may be absent from a folder accepted this way.
  auto gameData = [&](const std::string& base) -> std::optional<std::string> {
    const std::optional<std::string> data = files.FindFolder(base, {"M3DATA"});
    if (!data)
      return std::nullopt;
    if (!files.FindFile(*data, {"RSRC.m3r"}) &&
        !files.FindFile(*data, {"COMM", "COMM_BadClick.wav"}))
      return std::nullopt;
    return WithTrailingSlash(*data);
  };
  if (std::optional<std::string> inside = gameData(chosen))
    return inside;
  // When the user picks "/games/exile/M3DATA", the parent "/games/exile" leads back to that
  // M3DATA. The ".." is removed as text, so for a link this is the folder holding the link, not
  // its target's parent.
  return gameData(Normalized(chosen + "/.."));
}

std::string RefusedFolderMessage(const std::string& folder) {
  return "This folder holds no Myst III: Exile data: " + WhereTheGameWasLookedFor() + ".\n\n" +
         folder + "\n\nPlease choose the game's folder or its M3DATA folder.";
}

std::optional<DataLocation>
BrowseForDataFolder(const std::function<std::optional<std::string>()>& pick,
                    const std::function<void(const std::string& message)>& refused) {
  // Only a cancel or an accepted folder leaves the loop, apart from an exception; the number of
  // refusals has no limit.
  for (;;) {
    const std::optional<std::string> chosen = pick();
    if (!chosen)
      return std::nullopt;
    if (auto folder = AcceptChosenFolder(*chosen))
      return DataLocation{*folder, 1, true};
    refused(RefusedFolderMessage(*chosen));
  }
}

std::optional<DataLocation> FindDataFolder(const std::optional<DataLocation>& given,
                                           const DetectionContext& context) {
  // Returned as it stands, without another test or any search.
  if (given)
    return given;
  const DataLocation found = DetectDataFolder(context);
  if (found.DataFound != 0)
    return found;
  return DemoDataLocation(context);
}

std::string DemoFolder(const Environment& env) {
  const std::string settings = LocalSettingsPath(env);
  if (settings.empty())
    return {};
  return Utf8FromPath(PathFromUtf8(settings).parent_path() / PathFromUtf8("demo"));
}

std::optional<DataLocation> DemoDataLocation(const DetectionContext& context) {
#ifdef _WIN32
  const std::string folder = DemoFolder(context.Env);
#else
  const std::string folder = UnderRoot(context.Root, DemoFolder(context.Env));
#endif
  if (folder.empty())
    return std::nullopt;
  PathLookup files;
  std::optional<std::string> data = ProbedFolder(files, folder, {"M3DATA"});
  if (!data)
    return std::nullopt;
  // Not remembered, so SaveSource skips it and the next start searches for the game again.
  return DataLocation{std::move(*data), 1, false};
}

Result<DataLocation> ValidateDataFolderArgument(const std::string& argument) {
  const std::string folder = FolderAsTyped(argument);
  if (folder.empty())
    return Failure{"no data folder given"};
  std::error_code error;
  // A relative argument is made absolute first, so that the later step to its parent has a full
  // path to work on. The messages still show the folder as typed.
  const fs::path absolute = fs::absolute(PathFromUtf8(folder), error);
  const std::string path = Normalized(Utf8FromPath(absolute));
  const fs::file_status status = fs::status(PathFromUtf8(path), error);
  // status succeeds for a plain file, so the error is set by hand and the file gets the same
  // message as a missing folder.
  if (!error && !fs::is_directory(status))
    error = std::make_error_code(std::errc::not_a_directory);
  if (IsMissing(error))
    return Failure{"data folder " + folder + " does not exist or is not a folder"};
  if (error)
    return Failure{"data folder " + folder + " cannot be read: " + error.message()};
  PathLookup files;
  std::optional<std::string> data = AcceptChosenFolder(path);
  // A folder that cannot be listed may look as if it held no data, so the listing error is given
  // as the reason. It is ignored when the data was found anyway.
  if (const std::error_code listing = files.FolderError(path); !data && listing)
    return Failure{"data folder " + folder + " cannot be read: " + listing.message()};
  if (!data)
    return Failure{"data folder " + folder +
                   " holds no Myst III: Exile data: " + WhereTheGameWasLookedFor()};
  return DataLocation{std::move(*data), 1, false};
}

Status SaveSource(const DetectionContext& context, const DataLocation& location) {
  if (!location.DataFound || !location.Remember || location.DataFolder.empty())
    return {};
  const std::string path = ConfigFilePath(context);
  if (path.empty())
    return Failure{"no folder for the settings file: " +
                   MissingFolderReason(context.Env, "XDG_CONFIG_HOME")};
  IniFile settings(path);
  // Loading first keeps the file's other settings through Save. When loading fails, returning here
  // leaves the existing file untouched instead of replacing it with just this key.
  if (Status loaded = settings.Load(); !loaded)
    return loaded;
  settings.Set("config", "source", location.DataFolder);
  return settings.Save();
}

} // namespace orvalis
