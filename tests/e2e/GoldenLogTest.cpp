// The event logs of three runs on the short demo data of seed 1, kept in golden/ and
// compared byte for byte, so that any change of behaviour shows. ORVALIS_UPDATE_GOLDEN=1
// rewrites them instead (see CMakeLists.txt).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "ToolRun.h"

namespace orvalis::e2e {
namespace {

namespace fs = std::filesystem;

struct GoldenCase {
  const char* name;
  const char* file;
  std::vector<std::string> args;
};

void PrintTo(const GoldenCase& c, std::ostream* out) {
  *out << c.file;
}

// The first line where two logs differ, for the failure message.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  std::istringstream a(expected);
  std::istringstream b(actual);
  std::string lineA;
  std::string lineB;
  for (int number = 1;; ++number) {
    const bool moreA = static_cast<bool>(std::getline(a, lineA));
    const bool moreB = static_cast<bool>(std::getline(b, lineB));
    if (!moreA && !moreB)
      return "only the end of the file differs";
    if (!moreA || !moreB || lineA != lineB)
      return "line " + std::to_string(number) + ": expected \"" + (moreA ? lineA : "(end)") +
             "\", got \"" + (moreB ? lineB : "(end)") + "\"";
  }
}

class GoldenLog : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenLog, MatchesTheKeptLog) {
  const GoldenCase& c = GetParam();
  const fs::path dir = ScratchFolder();
  std::vector<std::string> args = c.args;
  args.insert(args.end(), {"--data-folder", E2E_DEMO_DIR, "--events", (dir / c.file).string()});
  const ToolResult run = RunTool(ORVALIS_RENDER, args, dir);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string actual = ReadBytes(dir / c.file);
  const fs::path golden = fs::path(E2E_GOLDEN_DIR) / c.file;
  const char* update = std::getenv("ORVALIS_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::ofstream(golden, std::ios::binary) << actual;
    GTEST_SKIP() << "rewrote " << golden;
  }
  const std::string expected = ReadBytes(golden);
  ASSERT_FALSE(expected.empty()) << "no golden log " << golden;
  EXPECT_TRUE(actual == expected) << golden << " " << FirstDifference(expected, actual);
}

INSTANTIATE_TEST_SUITE_P(
    E2e, GoldenLog,
    ::testing::Values(GoldenCase{"MA_M2", "MA_M2-3m.log", {"--track", "MA_M2", "--duration", "3m"}},
                      GoldenCase{"MENU_AutoAdvance",
                                 "MENU-3m-auto-advance.log",
                                 {"--track", "MENU", "--duration", "3m", "--auto-advance"}},
                      // A user's ten minutes: pause and resume, the volume, a rename of the playing
                      // row, Play during a fade, Auto advance, letter search, Left while paused,
                      // Restore, Stop, a double click and Right.
                      GoldenCase{"MA_M2_Input",
                                 "MA_M2-10m-input.log",
                                 {"--track",    "MA_M2",
                                  "--duration", "10m",
                                  "--at",       "20s:pause",
                                  "--at",       "25s:key:space",
                                  "--at",       "40s:volume:2500",
                                  "--at",       "1m:rename:10:Harbour",
                                  "--at",       "1m30s:key:down,key:enter",
                                  "--at",       "1m31s:select:10,play",
                                  "--at",       "2m30s:key:space",
                                  "--at",       "3m:autoadvance",
                                  "--at",       "3m30s:key:m,key:enter",
                                  "--at",       "4m:pause",
                                  "--at",       "4m30s:key:left",
                                  "--at",       "5m:restore:10,key:up,key:up",
                                  "--at",       "6m:volume:10000",
                                  "--at",       "7m:stop",
                                  "--at",       "7m30s:dblclick:0",
                                  "--at",       "8m:rename:0:Title,key:right"}}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace orvalis::e2e
