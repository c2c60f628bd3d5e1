/*
 * Turns the parsed command line into either a finished start, with its status and texts, or one
 * that goes on with no status set. The checks run in a fixed order and the first that applies
 * decides: a parse error, Qt options without the toolkit, help, version, then the folder.
 */
#include "app/StartUp.h"

namespace orvalis {

namespace {

// Moves start into the result, so a caller must return at once and not read it again.
StartUp Ending(StartUp& start, int status, std::string out, std::string err) {
  start.exitStatus = status;
  start.out = std::move(out);
  start.err = std::move(err);
  return std::move(start);
}

StartUp Error(StartUp& start, const std::string& message) {
  return Ending(start, 2, {}, "orvalis: error: " + message + "\n");
}

} // namespace

StartUp SettleCommandLine(const std::vector<std::string>& args, bool toolkit,
                          const DetectionContext& context) {
  StartUp start;
  const Result<CommandLine> parsed = ParseCommandLine(args);
  if (!parsed)
    return Error(start, parsed.Error());
  start.line = *parsed;
  const CommandLine& line = start.line;
  // Tested before --help, so a Qt option beside it still ends with status 2.
  if (!toolkit && !line.toolkitArgs.empty())
    return Error(start, "unknown option '" + line.toolkitArgs.front() + "' (see --help)");
  if (line.help)
    return Ending(start, 0, Usage(toolkit), {});
  if (line.version)
    return Ending(start, 0, std::string("orvalis ") + ORVALIS_VERSION + "\n", {});
  if (line.dataFolder) {
    const Result<DataLocation> given = ValidateDataFolderArgument(*line.dataFolder);
    if (!given)
      return Error(start, given.Error());
    start.given = *given;
  }
  if (!line.printDataFolder)
    return start;
  const std::optional<DataLocation> found = FindDataFolder(start.given, context);
  if (!found)
    return Ending(start, 1, {},
                  std::string("orvalis: error: no game found: ") + kDataRequiredMessage + "\n");
  return Ending(start, 0, found->DataFolder + "\n", {});
}

} // namespace orvalis
