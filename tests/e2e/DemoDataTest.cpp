// orvalis-demo-data: every stem the scripts can ask for is there, short in the short set,
// the same seed writes the same files, and a failed run leaves no folder that looks whole.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ToolRun.h"
#include "TrackHarness.h"

namespace orvalis::e2e {
namespace {

namespace fs = std::filesystem;

TEST(DemoData, HoldsEveryStemAndTheFilesDetectionLooksFor) {
  const fs::path data = fs::path(E2E_DEMO_DIR) / "M3DATA";
  EXPECT_TRUE(fs::is_regular_file(data / "COMM/COMM_SqueeChirp.wav"));
  EXPECT_TRUE(fs::is_regular_file(data / "COMM/COMM_BadClick.wav"));
  EXPECT_TRUE(fs::is_regular_file(data / "RSRC.m3r"));
  orvalis::testing::TrackHarness h;
  const std::vector<Stem> stems = h.tracks.AllStems();
  ASSERT_FALSE(stems.empty());
  for (const Stem& stem : stems) {
    const std::string name = stem.name;
    const fs::path base = data / name.substr(0, 4) / name;
    fs::path file;
    for (const char* extension : {".mp3", ".wav", ""})
      if (fs::is_regular_file(base.string() + extension))
        file = base.string() + extension;
    if (file.empty()) {
      ADD_FAILURE() << "no file for " << name;
      continue;
    }
    const Sound sound = ReadSound(file);
    ASSERT_TRUE(sound.opened) << file;
    EXPECT_GT(sound.frames, 0) << file;
    EXPECT_LE(sound.frames, 4 * sound.rate) << file << " is longer than a short stem";
  }
}

TEST(DemoData, TheSameSeedWritesTheSameFiles) {
  const fs::path dir = ScratchFolder();
  const ToolResult run = RunTool(ORVALIS_DEMO_DATA, {dir.string(), "--short", "--seed", "1"}, dir);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<fs::path> files = FilesBelow(dir);
  ASSERT_EQ(files, FilesBelow(E2E_DEMO_DIR));
  for (const fs::path& file : files)
    EXPECT_TRUE(ReadBytes(dir / file) == ReadBytes(fs::path(E2E_DEMO_DIR) / file)) << file;
}

// A run that fails part-way (here a folder stands where one stem's file is written) leaves
// none of the files by which the folder would be taken for a game's.
TEST(DemoData, AFailedRunLeavesNoFolderThatPassesForAGame) {
  const fs::path dir = ScratchFolder();
  for (const char* extension : {"", ".mp3", ".wav"})
    fs::create_directories(dir / ("M3DATA/MA_M/MA_M2_pad" + std::string(extension) + ".part"));
  const ToolResult run = RunTool(ORVALIS_DEMO_DATA, {dir.string(), "--short"}, dir);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("MA_M2_pad"), std::string::npos) << run.err;
  for (const char* probe : {"RSRC.m3r", "COMM/COMM_SqueeChirp.wav", "COMM/COMM_BadClick.wav"})
    EXPECT_FALSE(fs::exists(dir / "M3DATA" / probe)) << probe;
}

TEST(DemoData, BadArgumentsGiveStatusTwo) {
  const fs::path dir = ScratchFolder();
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{},
                                             {"--seed"},
                                             {dir.string(), "--seed", "x"},
                                             {dir.string(), "--seed", "1x"},
                                             {dir.string(), "--seed", "-1"},
                                             {dir.string(), "--seed", "4294967296"},
                                             {dir.string(), "--long"},
                                             {"a", "b"}}) {
    const ToolResult run = RunTool(ORVALIS_DEMO_DATA, args, dir);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.err.rfind("orvalis-demo-data: error: ", 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "not one line: " << run.err;
  }
  EXPECT_EQ(FilesBelow(dir), std::vector<fs::path>{});
}

} // namespace
} // namespace orvalis::e2e
