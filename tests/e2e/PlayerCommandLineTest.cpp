// The command line of orvalis itself, as far as it goes without a window: help and
// version, the data folder checked and printed, and wrong arguments (one error line,
// status 2, no window).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ToolRun.h"

namespace orvalis::e2e {
namespace {

namespace fs = std::filesystem;

// A home without the game and no display: the program must not get as far as a window.
std::vector<std::string> NoGameNoDisplay(const fs::path& home) {
  // The list has no DISPLAY or WAYLAND_DISPLAY, and HOME is the test's own scratch folder, so a
  // game installed for the user who runs the tests is not looked for below their home.
  return {"HOME=" + home.string(), "PATH=/usr/bin:/bin"};
}

TEST(PlayerCommandLine, HelpAndVersion) {
  const fs::path dir = ScratchFolder();
  const ToolResult help = RunTool(ORVALIS_PLAYER, {"--help"}, dir);
  EXPECT_EQ(help.status, 0);
  // Searching backwards from position 0 can match only at the very start, so this checks a prefix
  // and leaves the rest of the help text free to change.
  EXPECT_EQ(help.out.rfind("Usage: orvalis [--data-folder DIR]", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("-platform"), std::string::npos) << help.out;
  // -style is an option of Qt with its value in the next argument, so "fusion" must not be refused
  // as an unexpected argument, as "some.wav" is below.
  const ToolResult version = RunTool(ORVALIS_PLAYER, {"-style", "fusion", "--version"}, dir);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "orvalis 0.1.0\n");
  EXPECT_EQ(version.err, "");
}

TEST(PlayerCommandLine, PrintsTheDataFolderGivenOnceChecked) {
  const fs::path dir = ScratchFolder();
  const std::string data = std::string(E2E_DEMO_DIR) + "/M3DATA/";
  // The folder above M3DATA, in both spellings of the option and on either side of
  // --print-data-folder, and M3DATA itself must all print the same line: the M3DATA path with one
  // slash at its end.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--print-data-folder", "--data-folder", E2E_DEMO_DIR},
        std::vector<std::string>{"--data-folder=" + std::string(E2E_DEMO_DIR),
                                 "--print-data-folder"},
        std::vector<std::string>{"--print-data-folder", "--data-folder=" + data}}) {
    const ToolResult run = RunTool(ORVALIS_PLAYER, args, dir, NoGameNoDisplay(dir));
    EXPECT_EQ(run.status, 0) << args[0] << ": " << run.err;
    EXPECT_EQ(run.out, data + "\n") << args[0];
  }
  // The command line is right here and only the game is lacking, so the status is 1, not the 2 of
  // wrong arguments.
  const ToolResult none =
      RunTool(ORVALIS_PLAYER, {"--print-data-folder"}, dir, NoGameNoDisplay(dir));
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err,
            "orvalis: error: no game found: Myst III is required to use this application\n");
}

TEST(PlayerCommandLine, WrongArgumentsGiveOneErrorLineAndStatusTwo) {
  const fs::path dir = ScratchFolder();
  // Each error is the whole of stderr, compared exactly, so a second line or a Qt warning fails
  // the case too. The demo folder before -x is a good one, which leaves the option as the only
  // thing to refuse.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--loud"}, "orvalis: error: unknown option '--loud' (see --help)\n"},
      {{"--data-folder", E2E_DEMO_DIR, "-x"}, "orvalis: error: unknown option '-x' (see --help)\n"},
      {{"some.wav"}, "orvalis: error: unexpected argument 'some.wav' (see --help)\n"},
      {{"--data-folder="}, "orvalis: error: --data-folder needs a folder (see --help)\n"},
      {{"--data-folder", (dir / "none").string()},
       "orvalis: error: data folder " + (dir / "none").string() +
           " does not exist or is not a folder\n"},
      {{"--print-data-folder", "--data-folder=" + dir.string()},
       "orvalis: error: data folder " + dir.string() +
           " holds no Myst III: Exile data: neither it nor its M3DATA folder has "
           "COMM/COMM_SqueeChirp.wav, and neither it nor the folder above it has "
           "M3DATA/RSRC.m3r or M3DATA/COMM/COMM_BadClick.wav\n"},
  };
  for (const auto& [args, error] : cases) {
    SCOPED_TRACE(args.front());
    const ToolResult run = RunTool(ORVALIS_PLAYER, args, dir, NoGameNoDisplay(dir));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, error);
  }
}

} // namespace
} // namespace orvalis::e2e
