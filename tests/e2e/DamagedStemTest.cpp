// orvalis-render on damaged stems: a file that is there but holds no sound is named in the
// event log, the decoders' complaints about a damaged MP3 stay off stderr unless --verbose,
// and the log is the same with and without a sound file.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "RenderLog.h"
#include "ToolRun.h"

namespace orvalis::e2e {
namespace {

namespace fs = std::filesystem;

// A copy of the demo data's COMM and MA_M folders whose MA_M2 pad (an MP3) is given to `damage`.
fs::path DataWithPad(const fs::path& dir, void (*damage)(std::string& bytes)) {
  const fs::path data = dir / "data";
  fs::create_directories(data / "M3DATA");
  for (const char* folder : {"COMM", "MA_M"})
    fs::copy(fs::path(E2E_DEMO_DIR) / "M3DATA" / folder, data / "M3DATA" / folder,
             fs::copy_options::recursive);
  for (const auto& entry : fs::directory_iterator(data / "M3DATA" / "MA_M")) {
    if (entry.path().filename().string().rfind("MA_M2_pad", 0) != 0)
      continue;
    std::string bytes = ReadBytes(entry.path());
    damage(bytes);
    std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << bytes;
  }
  return data;
}

ToolResult Render(const fs::path& dir, const fs::path& data, std::vector<std::string> args) {
  args.insert(args.end(), {"--track", "MA_M2", "--duration", "40s", "--data-folder", data.string(),
                           "--events", (dir / "log").string()});
  return RunTool(ORVALIS_RENDER, args, dir);
}

TEST(DamagedStem, AFileWithoutSoundIsNamedAfterItsStart) {
  const fs::path dir = ScratchFolder();
  const fs::path data = DataWithPad(dir, [](std::string& bytes) { bytes = "not a sound\n"; });
  const ToolResult run = Render(dir, data, {});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string log = ReadBytes(dir / "log");
  const ParsedLog parsed = ParseRenderLog(log);
  ASSERT_EQ(parsed.error, "");
  for (const std::string& fault : CheckRenderLog(parsed.events, 10, 40 * 60))
    ADD_FAILURE() << fault;
  const size_t start = log.find("\tstart\tMA_M2_pad\t");
  ASSERT_NE(start, std::string::npos) << log;
  const size_t next = log.find('\n', start) + 1;
  const std::string frame =
      log.substr(log.rfind('\n', start) + 1, start - log.rfind('\n', start) - 1);
  EXPECT_EQ(log.substr(next, log.find('\n', next) - next), frame + "\tunplayable\tMA_M2_pad");
}

TEST(DamagedStem, DecoderMessagesOnlyWithVerbose) {
  const fs::path dir = ScratchFolder();
  const fs::path data = DataWithPad(dir, [](std::string& bytes) {
    uint32_t state = 7;
    for (size_t i = 1000; i < bytes.size(); i += 1 + state % 97) {
      state = state * 1103515245u + 12345u;
      bytes[i] = static_cast<char>(state >> 24);
    }
  });
  const ToolResult quiet = Render(dir, data, {"--out", (dir / "a.wav").string()});
  ASSERT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "");
  const std::string withSound = ReadBytes(dir / "log");
  const ToolResult verbose = Render(dir, data, {"--verbose"});
  ASSERT_EQ(verbose.status, 0) << verbose.err;
  EXPECT_NE(verbose.err, "") << "the damaged pad should make the MP3 decoder speak";
  EXPECT_TRUE(ReadBytes(dir / "log") == withSound) << "the log changes without --out";
}

} // namespace
} // namespace orvalis::e2e
