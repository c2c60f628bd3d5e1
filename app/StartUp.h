#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "detection/uDetection.h"

namespace orvalis {

// What a start of orvalis settles from its command line before any window, alike on both
// systems: either the start ends here, with text for the standard output or the standard
// error and an exit status (--help, --version, --print-data-folder, a wrong command line,
// a --data-folder that holds no game), or it goes on to run with the folder given, checked.
struct StartUp {
  std::optional<int> exitStatus; // set when the start ends here
  std::string out;
  std::string err;
  CommandLine line;
  std::optional<DataLocation> given;
};

// What a second start with --data-folder says (on the standard error) before it ends with
// status 1: the running Orvalis plays from its own folder.
inline constexpr const char* kAlreadyRunningError =
    "orvalis: error: Orvalis is already running; quit it to use --data-folder\n";

// args: the arguments after the program's name. `toolkit`: whether Qt's options are the
// toolkit's (the Linux program); without Qt (the Windows program) they are unknown ones.
[[nodiscard]] StartUp SettleCommandLine(const std::vector<std::string>& args, bool toolkit,
                                        const DetectionContext& context);

} // namespace orvalis
