// The performance number (--seed) and the fade at the end (--fade-out) of orvalis-render.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ToolRun.h"

namespace orvalis::e2e {
namespace {

namespace fs = std::filesystem;

// A minute of MA_M2 on the demo data into a.wav and a.log of dir, with the extra args.
ToolResult RunMaM2(const fs::path& dir, std::vector<std::string> extra) {
  std::vector<std::string> args = {"--track",       "MA_M2",
                                   "--duration",    "1m",
                                   "--data-folder", E2E_DEMO_DIR,
                                   "--out",         (dir / "a.wav").string(),
                                   "--events",      (dir / "a.log").string()};
  args.insert(args.end(), extra.begin(), extra.end());
  return RunTool(ORVALIS_RENDER, args, dir);
}

struct Rendered {
  std::string sound;
  std::string log;
};

Rendered RunIn(const fs::path& dir, std::vector<std::string> extra) {
  fs::create_directories(dir);
  const ToolResult result = RunMaM2(dir, std::move(extra));
  EXPECT_EQ(result.status, 0) << result.err;
  return {ReadBytes(dir / "a.wav"), ReadBytes(dir / "a.log")};
}

TEST(Performance, TheSameNumberGivesTheSameFileAndAnotherNumberAnotherPerformance) {
  const fs::path dir = ScratchFolder();
  const Rendered first = RunIn(dir / "first", {"--seed", "1234567"});
  const Rendered again = RunIn(dir / "again", {"--seed", "1234567"});
  const Rendered zero = RunIn(dir / "zero", {"--seed", "0"});
  const Rendered plain = RunIn(dir / "plain", {});
  EXPECT_TRUE(first.sound == again.sound);
  EXPECT_EQ(first.log, again.log);
  EXPECT_NE(first.log, plain.log) << "the number changed nothing";
  EXPECT_TRUE(zero.sound == plain.sound) << "0 is the performance after a start";
  EXPECT_EQ(zero.log, plain.log);
}

TEST(Performance, AFadeOutEndsInSilenceAndLeavesTheLogAlone) {
  const fs::path dir = ScratchFolder();
  fs::create_directories(dir / "cut");
  fs::create_directories(dir / "fade");
  ASSERT_EQ(RunMaM2(dir / "cut", {}).status, 0);
  ASSERT_EQ(RunMaM2(dir / "fade", {"--fade-out", "20s"}).status, 0);
  EXPECT_EQ(ReadBytes(dir / "fade" / "a.log"), ReadBytes(dir / "cut" / "a.log"));
  const Sound cut = ReadSound(dir / "cut" / "a.wav");
  const Sound fade = ReadSound(dir / "fade" / "a.wav");
  ASSERT_EQ(fade.frames, 60 * 44100);
  ASSERT_EQ(cut.frames, fade.frames);
  // Before the fade the same samples; its last frame silent.
  const size_t fadeStart = 2 * 40 * 44100;
  EXPECT_TRUE(
      std::equal(cut.samples.begin(), cut.samples.begin() + fadeStart, fade.samples.begin()));
  EXPECT_EQ(fade.samples[fade.samples.size() - 1], 0.0f);
  EXPECT_EQ(fade.samples[fade.samples.size() - 2], 0.0f);
  // The music sounds into the fade: its first half is not silent.
  float loudest = 0;
  for (size_t i = fadeStart; i < fadeStart + 2 * 10 * 44100; ++i)
    loudest = std::max(loudest, std::abs(fade.samples[i]));
  EXPECT_GT(loudest, 0.01f);
}

} // namespace
} // namespace orvalis::e2e
