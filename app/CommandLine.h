#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvalis {

// The orvalis command line. Qt's own options (-platform, -display, -style, ... with one
// dash or two) are kept apart for the application object; anything else unknown is an
// error.
struct CommandLine {
  std::optional<std::string> dataFolder; // --data-folder DIR or --data-folder=DIR
  bool printDataFolder = false;
  bool help = false;
  bool version = false;
  std::vector<std::string> toolkitArgs; // Qt's options with their values, in their order
  std::string error;                    // one line when the command line is wrong
};

// args: the arguments after the program's name.
[[nodiscard]] CommandLine ParseCommandLine(const std::vector<std::string>& args);

inline constexpr const char* kUsage =
    "Usage: orvalis [--data-folder DIR] [--print-data-folder]\n"
    "\n"
    "Plays the adaptive music of Myst III: Exile from an installed copy of the game.\n"
    "  --data-folder DIR    use the game in DIR (its folder or M3DATA) for this run only\n"
    "  --print-data-folder  print the game's data folder that would be used, and exit\n"
    "                       (status 1 when none is found, 2 when DIR holds no game)\n"
    "  --help, --version\n"
    "Qt's own options (-platform, -display, -style, ...) are passed on to Qt.\n";

} // namespace orvalis
