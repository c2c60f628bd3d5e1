#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Result.h"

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
};

// args: the arguments after the program's name. Fails with one line naming the argument
// when the command line is wrong.
Result<CommandLine> ParseCommandLine(const std::vector<std::string>& args);

// The --help text; `toolkit`: with the line on Qt's options (the Linux program).
[[nodiscard]] std::string Usage(bool toolkit);

} // namespace orvalis
