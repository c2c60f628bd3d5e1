// The windows' Export: a run on a thread of its own into a tagged file, cancelled or
// failing without leaving a file, and never touching the music that plays.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ToolRun.h"
#include "audio/MixerAudio.h"
#include "engine/Clock.h"
#include "player/EventLog.h"
#include "player/Program.h"
#include "render/Export.h"

namespace orvalis::e2e {
namespace {

namespace fs = std::filesystem;
using render::ExportJob;
using render::ExportRequest;

// The data folder as the search gives it to the windows: M3DATA, with its separator.
const std::string kDataFolder = std::string(E2E_DEMO_DIR) + "/M3DATA/";

ExportRequest MaM2(const fs::path& file, int64_t seconds) {
  ExportRequest request;
  request.row = 10;
  request.trackName = "Amateria, the balance";
  request.dataFolder = kDataFolder;
  request.seconds = seconds;
  request.fadeSeconds = 10;
  request.seed = 77;
  request.file = file.string();
  return request;
}

void WaitFinished(const ExportJob& job) {
  while (!job.Finished())
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

TEST(Export, WritesTheToolsSamplesWithTheTags) {
  const fs::path dir = ScratchFolder();
  ExportJob job(MaM2(dir / "a.flac", 60));
  WaitFinished(job);
  ASSERT_EQ(job.Error(), "");
  EXPECT_EQ(job.Fraction(), 1.0);
  const ToolResult tool =
      RunTool(ORVALIS_RENDER,
              {"--track", "MA_M2", "--duration", "1m", "--fade-out", "10s", "--seed", "77",
               "--data-folder", E2E_DEMO_DIR, "--out", (dir / "tool.wav").string()},
              dir);
  ASSERT_EQ(tool.status, 0) << tool.err;
  const Sound exported = ReadSound(dir / "a.flac");
  const Sound rendered = ReadSound(dir / "tool.wav");
  ASSERT_EQ(exported.frames, 60 * 44100);
  EXPECT_TRUE(exported.samples == rendered.samples);

  EXPECT_EQ(exported.tags,
            (std::vector<std::string>{"Amateria, the balance", "Myst III: Exile", "11",
                                      "0:01:00, fading out over the last 10 s; performance 77"}));
}

TEST(Export, ACancelStopsItAndLeavesNoFile) {
  const fs::path dir = ScratchFolder();
  ExportJob job(MaM2(dir / "a.opus", render::kLongestExport));
  // A day of music takes minutes: the cancel comes long before its end.
  while (job.Fraction() == 0 && !job.Finished())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  job.Cancel();
  WaitFinished(job);
  EXPECT_EQ(job.Error(), "interrupted");
  EXPECT_LT(job.Fraction(), 1.0);
  EXPECT_EQ(FilesBelow(dir), std::vector<fs::path>{});
}

#ifndef _WIN32
// A disk that fills up midway, made by a file size limit on this process.
TEST(Export, AFullDiskSaysWhatFailedAndLeavesNoFile) {
  const fs::path dir = ScratchFolder();
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  small.rlim_cur = 1 << 20;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  {
    ExportJob job(MaM2(dir / "a.wav", 60)); // 10 MB
    WaitFinished(job);
    error = job.Error();
  }
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_NE(error.find("a.wav"), std::string::npos) << error;
  EXPECT_EQ(FilesBelow(dir), std::vector<fs::path>{});
}
#endif

// The log of two minutes of live MA_M2 on the simulated clock, with an export
// running beside it or not.
std::vector<std::string> LiveLog(bool exporting, const fs::path& dir) {
  std::unique_ptr<ExportJob> job;
  if (exporting) {
    job = std::make_unique<ExportJob>(MaM2(dir / "a.mp3", render::kLongestExport));
    while (job->Fraction() == 0 && !job->Finished())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  SimulatedClock clock;
  const auto audio = std::make_unique<audio::MixerAudio>(audio::AudioOutput::Timing);
  EventLog log;
  Program program(clock, *audio, kDataFolder, &log);
  program.Start();
  program.player.SelectRow(10);
  program.player.PlayButtonClick();
  std::vector<std::string> lines;
  for (int64_t k = 1; k < 2 * 60 * 60; ++k) {
    clock.Set(SimulatedFrameTime(k));
    log.SetFrame(k);
    program.engine.EngineTick();
    audio->Skip(kSamplesPerFrame);
    lines.insert(lines.end(), log.Lines().begin(), log.Lines().end());
    log.Clear();
  }
  if (job) {
    EXPECT_FALSE(job->Finished()) << "the export ended before the live run";
  }
  return lines;
}

TEST(Export, TheLiveMusicIsTheSameWithAnExportRunning) {
  const fs::path dir = ScratchFolder();
  const std::vector<std::string> alone = LiveLog(false, dir);
  ASSERT_GT(alone.size(), 10u);
  for (const std::string& line : alone)
    ASSERT_EQ(line.find("missing"), std::string::npos) << line;
  EXPECT_EQ(LiveLog(true, dir), alone);
  EXPECT_EQ(FilesBelow(dir), std::vector<fs::path>{});
}

} // namespace
} // namespace orvalis::e2e
