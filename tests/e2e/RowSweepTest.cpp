// Every row, with and without auto-advance, rendered on the short demo data: the log
// parses and keeps its rules, the expected advances and stops happen, the sound has the
// length asked for and is not silent, and runs repeat byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "RenderLog.h"
#include "ToolRun.h"
#include "scripts/TrackTable.h"

namespace orvalis::e2e {
namespace {

namespace fs = std::filesystem;

struct SweepCase {
  int32_t row;
  bool autoAdvance;
};

void PrintTo(const SweepCase& c, std::ostream* out) {
  *out << "row " << c.row << (c.autoAdvance ? " with auto-advance" : "");
}

// Row 25 needs almost five minutes to play the scene and the credits and press Stop, row
// 26 almost three; the ghost tracks move on within two. The sanitizer build, several
// times slower, renders the other rows for two minutes only.
int64_t SecondsFor(int32_t row) {
  if (row == 25)
    return 300;
  return row == 26 || !E2E_SANITIZED ? 180 : 120;
}

// The rows each run plays: with auto-advance MENU and the ghost tracks move on within a
// few minutes (the section tracks only after their twelve-minute sections).
std::vector<std::string> ExpectedPlays(const SweepCase& c) {
  std::vector<std::string> plays = {std::to_string(c.row)};
  const bool movesOn = c.row == 0 || c.row == 6 || c.row == 12 || c.row == 18;
  if (c.autoAdvance && movesOn)
    plays.push_back(std::to_string(c.row + 1));
  return plays;
}

class RowSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(RowSweep, PlaysAsExpected) {
  const SweepCase c = GetParam();
  const fs::path dir = ScratchFolder();
  const int64_t seconds = SecondsFor(c.row);
  std::vector<std::string> args = {"--track",       std::to_string(c.row),
                                   "--data-folder", E2E_DEMO_DIR,
                                   "--duration",    std::to_string(seconds) + "s"};
  if (c.autoAdvance)
    args.push_back("--auto-advance");
  auto withOutputs = [&](const std::string& sound, const std::string& log) {
    std::vector<std::string> all = args;
    if (!sound.empty())
      all.insert(all.end(), {"--out", (dir / sound).string()});
    all.insert(all.end(), {"--events", (dir / log).string()});
    return all;
  };

  const ToolResult first = RunTool(ORVALIS_RENDER, withOutputs("a.wav", "a.log"), dir);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.err, "");

  const std::string logText = ReadBytes(dir / "a.log");
  const ParsedLog log = ParseRenderLog(logText);
  ASSERT_EQ(log.error, "");
  for (const std::string& fault : CheckRenderLog(log.events, c.row, seconds * 60))
    ADD_FAILURE() << fault;
  EXPECT_EQ(FirstFieldsOf(log.events, "missing"), std::vector<std::string>{})
      << "the demo data lacks stems";
  EXPECT_EQ(FirstFieldsOf(log.events, "play"), ExpectedPlays(c));
  const bool stops = c.row >= 25;
  EXPECT_EQ(FirstFieldsOf(log.events, "stop").size(), stops ? 1u : 0u);
  const std::vector<std::string> captions = FirstFieldsOf(log.events, "caption");
  const bool credits = std::count(captions.begin(), captions.end(), "End Credits") > 0;
  EXPECT_EQ(credits, c.row == 26 || (c.row == 25 && c.autoAdvance));

  const Sound sound = ReadSound(dir / "a.wav");
  ASSERT_TRUE(sound.opened);
  EXPECT_EQ(sound.rate, 44100);
  EXPECT_EQ(sound.channels, 2);
  EXPECT_EQ(sound.frames, seconds * 44100);
  float peak = 0.0f;
  for (float s : sound.samples)
    peak = std::max(peak, std::abs(s));
  EXPECT_GT(peak, 0.01f) << "the sound is silent";

  // Without --out, and with progress shown, the log is the same.
  const ToolResult logOnly = RunTool(
      ORVALIS_RENDER,
      [&] {
        std::vector<std::string> all = withOutputs("", "b.log");
        all.push_back("--progress");
        return all;
      }(),
      dir);
  ASSERT_EQ(logOnly.status, 0) << logOnly.err;
  EXPECT_TRUE(ReadBytes(dir / "b.log") == logText) << "the log changes without --out";

  // A second run gives the same bytes (left to the Release build: the sanitizers look for
  // other faults).
  if (E2E_SANITIZED)
    return;
  const ToolResult again = RunTool(ORVALIS_RENDER, withOutputs("c.wav", "c.log"), dir);
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_TRUE(ReadBytes(dir / "c.log") == logText) << "the log differs between runs";
  EXPECT_TRUE(ReadBytes(dir / "c.wav") == ReadBytes(dir / "a.wav"))
      << "the sound differs between runs";

  // Nothing but the outputs is left.
  const std::vector<fs::path> expected = {"a.log", "a.wav", "b.log", "c.log", "c.wav"};
  EXPECT_EQ(FilesBelow(dir), expected);
}

std::vector<SweepCase> AllCases() {
  std::vector<SweepCase> cases;
  for (int32_t row = 0; row < kTrackCount; ++row)
    for (bool autoAdvance : {false, true})
      cases.push_back({row, autoAdvance});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(E2e, RowSweep, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<SweepCase>& info) {
                           return "Row" + std::to_string(info.param.row) +
                                  (info.param.autoAdvance ? "_AutoAdvance" : "");
                         });

} // namespace
} // namespace orvalis::e2e
