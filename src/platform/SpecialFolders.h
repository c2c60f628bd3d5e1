#pragma once

#include <map>
#include <string>

namespace orvalis {

// Environment variables by name. Programs pass CurrentEnvironment(); tests pass their own,
// so that nothing they do reaches the real home folder.
using Environment = std::map<std::string, std::string>;

Environment CurrentEnvironment();

// The value of a variable, empty when it is unset.
std::string Variable(const Environment& env, const std::string& name);

// The user's folders by the XDG base directory rules, as absolute paths without a trailing
// '/': $XDG_CONFIG_HOME or ~/.config, $XDG_DATA_HOME or ~/.local/share. A relative
// XDG value is ignored, as those rules ask. Empty when HOME is needed and unset.
std::string HomeFolder(const Environment& env);
std::string ConfigHome(const Environment& env);
std::string DataHome(const Environment& env);

// The two settings files, each called config.ini below Thandry/Orvalis: the one that keeps
// the game's data folder (in the configuration folder) and the one that keeps the user's
// track names (in the data folder). Empty when the base folder is unknown.
std::string SharedSettingsPath(const Environment& env);
std::string LocalSettingsPath(const Environment& env);

// Why a folder of the XDG rules cannot be had, naming the variables that are missing (or
// not absolute paths): for instance "neither XDG_DATA_HOME nor HOME is set". On Windows,
// whose folders come from the shell, the message says that the shell gave none.
std::string MissingFolderReason(const Environment& env, const std::string& xdgName);

} // namespace orvalis
