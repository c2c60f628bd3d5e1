/*
 * Runs ParseCommandLine over two tables of argument lists. The first holds lines it accepts and
 * compares the parsed fields, the second holds lines it refuses and compares the whole error text.
 * Success shows as an empty Error(), so the accepted rows check that before they read the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace orvalis::testing {
namespace {

struct Case {
  const char* what;
  std::vector<std::string> args;
  std::optional<std::string> dataFolder;
  bool printDataFolder;
  std::vector<std::string> toolkitArgs;
};

// An option that needs a value takes the next argument whatever it looks like: "--data-folder
// -style" gives the folder "-style", and "-qwindowtitle --help" stays a toolkit pair and leaves
// help false. A joined value is split at the first '=', so "--data-folder=/a=b" gives "/a=b".
TEST(CommandLine, OwnOptionsAndQtsOptionsAreTakenApart) {
  const Case cases[] = {
      {"nothing", {}, std::nullopt, false, {}},
      {"folder apart", {"--data-folder", "/games/Myst"}, "/games/Myst", false, {}},
      {"folder joined", {"--data-folder=/games/Myst"}, "/games/Myst", false, {}},
      {"folder with '='", {"--data-folder=/a=b"}, "/a=b", false, {}},
      {"folder like an option", {"--data-folder", "-style"}, "-style", false, {}},
      {"print", {"--print-data-folder", "--data-folder=/g"}, "/g", true, {}},
      {"qt values",
       {"-platform", "offscreen", "--display", ":1", "-style", "fusion"},
       std::nullopt,
       false,
       {"-platform", "offscreen", "--display", ":1", "-style", "fusion"}},
      {"qt joined and flags",
       {"-style=fusion", "-reverse", "--data-folder", "/g", "-qmljsdebugger=port:1234"},
       "/g",
       false,
       {"-style=fusion", "-reverse", "-qmljsdebugger=port:1234"}},
      {"qt value like our option",
       {"-qwindowtitle", "--help"},
       std::nullopt,
       false,
       {"-qwindowtitle", "--help"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result<CommandLine> parsed = ParseCommandLine(c.args);
    // Must hold before *parsed is read; a failure here ends the test, so the later rows do not
    // run.
    ASSERT_EQ(parsed.Error(), "");
    const CommandLine& line = *parsed;
    EXPECT_EQ(line.dataFolder, c.dataFolder);
    EXPECT_EQ(line.printDataFolder, c.printDataFolder);
    EXPECT_EQ(line.toolkitArgs, c.toolkitArgs);
    EXPECT_FALSE(line.help || line.version);
  }
  EXPECT_TRUE(ParseCommandLine({"--help"})->help);
  EXPECT_TRUE(ParseCommandLine({"--version"})->version);
}

// A lone "-" counts as an argument, not an option. An empty folder, joined or apart, gets the same
// error as a missing one.
TEST(CommandLine, AnythingElseIsOneErrorNamingIt) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--loud"}, "unknown option '--loud' (see --help)"},
      {{"--data-folder=/g", "-x"}, "unknown option '-x' (see --help)"},
      {{"--help=yes"}, "unknown option '--help=yes' (see --help)"},
      {{"--platform=offscreen"}, "unknown option '--platform=offscreen' (see --help)"},
      {{"song.wav"}, "unexpected argument 'song.wav' (see --help)"},
      {{"-"}, "unexpected argument '-' (see --help)"},
      {{"--data-folder"}, "--data-folder needs a folder (see --help)"},
      {{"--data-folder="}, "--data-folder needs a folder (see --help)"},
      {{"--data-folder", ""}, "--data-folder needs a folder (see --help)"},
      {{"-platform"}, "-platform needs a value (see --help)"},
  };
  for (const auto& [args, error] : cases) {
    // front() needs at least one argument in each row.
    SCOPED_TRACE(args.front());
    EXPECT_EQ(ParseCommandLine(args).Error(), error);
  }
}

} // namespace
} // namespace orvalis::testing
