// The tools under folder and file names beyond ASCII, on every route a path takes into
// them: the demo tool's folder, the render tool's --data-folder, its sound and event-log
// outputs, the image tool's picture and output. On Windows each of these once went through
// the ANSI code page, where the music went silent or the tool failed. The music must sound,
// and the event log must equal the one of the same run from an ASCII folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "NamesBeyondAscii.h"
#include "ToolRun.h"
#include "platform/Files.h"

namespace orvalis::e2e {
namespace {

namespace fs = std::filesystem;
using testing::kNamesBeyondAscii;

const std::vector<std::string> kNamedRunArgs = {"--track", "MA_M2", "--duration", "20s"};

std::string Utf8Of(const fs::path& path) {
  return Utf8FromPath(path);
}

// The event log of the run from folder, with its sound, both written below out.
struct NamedRun {
  ToolResult run;
  std::string log;
  Sound sound;
};
NamedRun RenderFrom(const std::string& folder, const std::string& out, const fs::path& scratch) {
  std::vector<std::string> args = kNamedRunArgs;
  args.insert(args.end(),
              {"--data-folder", folder, "--events", out + ".log", "--out", out + ".wav"});
  NamedRun rendered;
  rendered.run = RunTool(ORVALIS_RENDER, args, scratch);
  rendered.log = ReadBytes(PathFromUtf8(out + ".log"));
  rendered.sound = ReadSound(PathFromUtf8(out + ".wav"));
  return rendered;
}

float PeakOf(const std::vector<float>& samples) {
  float peak = 0;
  for (const float s : samples)
    peak = std::max(peak, std::fabs(s));
  return peak;
}

TEST(PathNames, ToolsPlayAndWriteBelowNamesBeyondAscii) {
  const fs::path dir = ScratchFolder();
  const NamedRun reference = RenderFrom(E2E_DEMO_DIR, Utf8Of(dir / "ascii"), dir);
  ASSERT_EQ(reference.run.status, 0) << reference.run.err;
  ASSERT_GT(PeakOf(reference.sound.samples), 0.01f);

  // The demo data is made once, below the first name, and moved below each next one.
  std::string game = Utf8Of(dir) + "/" + kNamesBeyondAscii[0];
  const ToolResult made = RunTool(ORVALIS_DEMO_DATA, {game, "--short", "--seed", "1"}, dir);
  ASSERT_EQ(made.status, 0) << made.err;
  for (const char* name : kNamesBeyondAscii) {
    SCOPED_TRACE(name);
    const std::string next = Utf8Of(dir) + "/" + name;
    fs::rename(PathFromUtf8(game), PathFromUtf8(next));
    game = next;
    const NamedRun run = RenderFrom(game, game + "/" + name, dir);
    ASSERT_EQ(run.run.status, 0) << run.run.err;
    EXPECT_EQ(run.log, reference.log);
    EXPECT_TRUE(run.sound.samples == reference.sound.samples) << "the sound differs";
    // The game's folder given as its M3DATA, as the folder dialog's users often do.
    const NamedRun data = RenderFrom(game + "/M3DATA", game + "/m3data " + name, dir);
    EXPECT_EQ(data.run.status, 0) << data.run.err;
    EXPECT_EQ(data.log, reference.log);
  }
}

TEST(PathNames, TheImageToolReadsAndWritesBelowNamesBeyondAscii) {
  const fs::path dir = ScratchFolder();
  for (const char* name : kNamesBeyondAscii) {
    SCOPED_TRACE(name);
    const std::string folder = Utf8Of(dir) + "/" + name;
    fs::create_directory(PathFromUtf8(folder));
    const std::string picture = folder + "/" + name + ".png";
    fs::copy_file(PathFromUtf8(E2E_ABOUT_PICTURE), PathFromUtf8(picture));
    const ToolResult run =
        RunTool(ORVALIS_IMAGE, {picture, "--kind", "png", "--out", folder + "/pixels"}, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(run.out.empty());
    EXPECT_FALSE(ReadBytes(PathFromUtf8(folder + "/pixels")).empty());
  }
}

} // namespace
} // namespace orvalis::e2e
