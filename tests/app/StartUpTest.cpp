/*
 * Drives SettleCommandLine with arguments, a flag for whether the toolkit's options are accepted,
 * and a detection context. A set exitStatus means the program ends there, with out and err as its
 * whole output; an empty one means it goes on with the folder in given and the toolkit's options
 * in line. Temporary folders stand in for game data, so the results rest on the files each test
 * adds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StemFolder.h"
#include "app/StartUp.h"

namespace orvalis::testing {
namespace {

// Each way a start ends before any window, and its text and status, on both programs: the
// Linux one (Qt's options are the toolkit's) and the Windows one (they are unknown).
TEST(StartUp, EndsBeforeAnyWindowWithTheTextAndStatusOfEachCase) {
  StemFolder dir;
  dir.AddFile("COMM/COMM_SqueeChirp.wav");
  dir.AddFile("empty/readme.txt");
  const std::string data = dir.Path();
  // Path() is joined without a slash, so it has to end in one.
  const std::string empty = dir.Path() + "empty";
  // Nothing is created under this root or its mount table, which keeps a game installed on the
  // test machine from being found.
  DetectionContext noGame;
  noGame.Root = dir.Path() + "root";
  noGame.MountTable = noGame.Root + "/proc/self/mounts";
  struct Row {
    const char* what;
    std::vector<std::string> args;
    bool toolkit;
    int status;
    std::string out;
    std::string err;
  };
  // Status 2 goes with a refused option or a given folder without game data, status 1 with no
  // folder given and none found. An option refused before --version wins over it: "-style fusion
  // --version" prints the version with the toolkit and ends with 2 without it.
  const Row rows[] = {
      {"version", {"--version"}, false, 0, "orvalis " ORVALIS_VERSION "\n", ""},
      {"version after a Qt option",
       {"-style", "fusion", "--version"},
       true,
       0,
       "orvalis " ORVALIS_VERSION "\n",
       ""},
      {"Qt option without Qt",
       {"-style", "fusion", "--version"},
       false,
       2,
       "",
       "orvalis: error: unknown option '-style' (see --help)\n"},
      {"unknown",
       {"--loud"},
       false,
       2,
       "",
       "orvalis: error: unknown option '--loud' (see --help)\n"},
      {"printed", {"--print-data-folder", "--data-folder=" + data}, false, 0, data + "\n", ""},
      {"none to print",
       {"--print-data-folder"},
       true,
       1,
       "",
       "orvalis: error: no game found: Myst III is required to use this application\n"},
      {"no game given",
       {"--data-folder", empty},
       false,
       2,
       "",
       "orvalis: error: data folder " + empty +
           " holds no Myst III: Exile data: neither it nor its M3DATA folder has "
           "COMM/COMM_SqueeChirp.wav, and neither it nor the folder above it has "
           "M3DATA/RSRC.m3r or M3DATA/COMM/COMM_BadClick.wav\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const StartUp start = SettleCommandLine(row.args, row.toolkit, noGame);
    // Guards the dereference below, which is undefined on an empty optional.
    ASSERT_TRUE(start.exitStatus.has_value());
    EXPECT_EQ(*start.exitStatus, row.status);
    EXPECT_EQ(start.out, row.out);
    EXPECT_EQ(start.err, row.err);
  }
}

TEST(StartUp, HelpNamesQtsOptionsOnlyWhereQtTakesThem) {
  const StartUp linux = SettleCommandLine({"--help"}, true, {});
  const StartUp windows = SettleCommandLine({"--help"}, false, {});
  EXPECT_EQ(linux.exitStatus, 0);
  EXPECT_EQ(windows.exitStatus, 0);
  // rfind with position 0 matches only at the start, so this is a prefix check.
  EXPECT_EQ(windows.out.rfind("Usage: orvalis [--data-folder DIR]", 0), 0u);
  // The toolkit's help begins with the whole plain help and adds to it.
  EXPECT_EQ(linux.out.find(windows.out), 0u);
  EXPECT_NE(linux.out.find("-platform"), std::string::npos);
  EXPECT_EQ(windows.out.find("Qt"), std::string::npos);
}

// A start that goes on to run takes the folder given, checked, and Qt's options apart.
TEST(StartUp, GoesOnWithTheGivenFolderAndQtsOptions) {
  StemFolder dir;
  dir.AddFile("COMM/COMM_SqueeChirp.wav");
  const StartUp start =
      SettleCommandLine({"-style", "fusion", "--data-folder", dir.Path()}, true, {});
  EXPECT_FALSE(start.exitStatus.has_value());
  ASSERT_TRUE(start.given.has_value());
  EXPECT_EQ(start.given->DataFolder, dir.Path());
  // A folder given on the command line is not marked to be remembered.
  EXPECT_FALSE(start.given->Remember);
  EXPECT_EQ(start.line.toolkitArgs, (std::vector<std::string>{"-style", "fusion"}));
  EXPECT_FALSE(SettleCommandLine({}, false, {}).given.has_value());
}

} // namespace
} // namespace orvalis::testing
