#include "player/ViewSettings.h"

#include "platform/IniFile.h"

namespace orvalis {

namespace {

constexpr const char* kSection = "Stems view";
constexpr const char* kKey = "Shown";

} // namespace

bool LoadShowStems(const std::string& path) {
  IniFile file(path);
  (void)file.Load(); // a missing or unreadable file reads as empty: the view hidden
  return file.Get(kSection, kKey).value_or("0") == "1";
}

std::optional<std::string> SaveShowStems(const std::string& path, bool shown) {
  IniFile file(path);
  (void)file.Load(); // an unreadable file makes Save fail, never overwrites it
  file.Set(kSection, kKey, shown ? "1" : "0");
  return file.Save();
}

std::optional<std::string> SaveShowStems(const Environment& env, bool shown) {
  const std::string path = LocalSettingsPath(env);
  if (path.empty())
    return "no folder for the stems view's setting: " + MissingFolderReason(env, "XDG_DATA_HOME");
  return SaveShowStems(path, shown);
}

} // namespace orvalis
