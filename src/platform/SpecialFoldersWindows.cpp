#include "SpecialFolders.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <filesystem>

#include "platform/Files.h"

namespace orvalis {

namespace {

// A shell folder, created when missing; empty when the shell has none.
std::string KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::string result;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, &path)))
    result = Utf8FromPath(std::filesystem::path(path));
  CoTaskMemFree(path);
  return result;
}

std::string SettingsFileIn(const std::string& base) {
  return base.empty() ? std::string() : base + "\\Thandry\\Orvalis\\config.ini";
}

} // namespace

Environment CurrentEnvironment() {
  Environment env;
  wchar_t* block = GetEnvironmentStringsW();
  for (const wchar_t* entry = block; entry && *entry; entry += wcslen(entry) + 1) {
    const std::string text = Utf8FromPath(std::filesystem::path(entry));
    // Names of the per-drive folders ("=C:") start with '='.
    const size_t equals = text.find('=', 1);
    if (equals != std::string::npos)
      env.emplace(text.substr(0, equals), text.substr(equals + 1));
  }
  FreeEnvironmentStringsW(block);
  return env;
}

std::string Variable(const Environment& env, const std::string& name) {
  const auto found = env.find(name);
  return found == env.end() ? std::string() : found->second;
}

// Windows keeps its folders in the shell, not in the environment.
std::string HomeFolder(const Environment&) {
  return KnownFolder(FOLDERID_Profile);
}
std::string ConfigHome(const Environment&) {
  return KnownFolder(FOLDERID_RoamingAppData);
}
std::string DataHome(const Environment&) {
  return KnownFolder(FOLDERID_LocalAppData);
}

// The data folder is kept for every user of the machine, in the common application-data
// folder, or in the user's own when that cannot be had.
std::string SharedSettingsPath(const Environment& env) {
  std::string base = KnownFolder(FOLDERID_ProgramData);
  if (base.empty())
    base = ConfigHome(env);
  return SettingsFileIn(base);
}

std::string LocalSettingsPath(const Environment& env) {
  return SettingsFileIn(DataHome(env));
}

std::string MissingFolderReason(const Environment&, const std::string&) {
  return "Windows gives no application-data folder";
}

} // namespace orvalis
