/*
 * Works out the user's folders and the settings files below them from an Environment map.
 * CurrentEnvironment is where the process's real environment is read; the other functions depend
 * on the map they are given. An empty string stands for an unknown folder and is handed on from
 * HomeFolder through XdgFolder to the settings paths.
 */
#include "SpecialFolders.h"

#include <unistd.h>

extern char** environ;

namespace orvalis {

namespace {

std::string WithoutTrailingSlashes(std::string path) {
  // Stops at one character so that the root stays "/", while "/home/a//" becomes "/home/a".
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

std::string XdgFolder(const Environment& env, const std::string& name, const char* fallback) {
  const std::string value = Variable(env, name);
  if (!value.empty() && value[0] == '/')
    return WithoutTrailingSlashes(value);
  const std::string home = HomeFolder(env);
  // Adding the fallback to an empty home would give "/.config", a folder at the root.
  return home.empty() ? std::string() : home + fallback;
}

std::string SettingsFileIn(const std::string& base) {
  return base.empty() ? std::string() : base + "/Thandry/Orvalis/config.ini";
}

} // namespace

Environment CurrentEnvironment() {
  Environment env;
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string text = *entry;
    // The first '=' splits the entry, so "A=b=c" gives the name A and the value "b=c".
    const size_t equals = text.find('=');
    if (equals != std::string::npos)
      env.emplace(text.substr(0, equals), text.substr(equals + 1));
  }
  return env;
}

std::string Variable(const Environment& env, const std::string& name) {
  const auto found = env.find(name);
  return found == env.end() ? std::string() : found->second;
}

std::string HomeFolder(const Environment& env) {
  const std::string home = Variable(env, "HOME");
  return home.empty() || home[0] != '/' ? std::string() : WithoutTrailingSlashes(home);
}

std::string ConfigHome(const Environment& env) {
  return XdgFolder(env, "XDG_CONFIG_HOME", "/.config");
}

std::string DataHome(const Environment& env) {
  return XdgFolder(env, "XDG_DATA_HOME", "/.local/share");
}

std::string SharedSettingsPath(const Environment& env) {
  return SettingsFileIn(ConfigHome(env));
}

std::string LocalSettingsPath(const Environment& env) {
  return SettingsFileIn(DataHome(env));
}

std::string MissingFolderReason(const Environment& env, const std::string& xdgName) {
  const std::string xdg = Variable(env, xdgName);
  const std::string home = Variable(env, "HOME");
  if (xdg.empty() && home.empty())
    return "neither " + xdgName + " nor HOME is set";
  // At least one of the two is set here. A set value is called not absolute without a test, so
  // this message fits only after the folder lookup came back empty.
  auto describe = [](const std::string& name, const std::string& value) {
    return value.empty() ? name + " is not set" : name + " (" + value + ") is not an absolute path";
  };
  return describe(xdgName, xdg) + " and " + describe("HOME", home);
}

} // namespace orvalis
