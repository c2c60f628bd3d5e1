// orvalis-render --at: small scripts of user input on the short demo data of seed 1, each
// checked against the log lines the transport's rules imply, and what pause and the volume
// do to the sound.
//
// Frames: a track's caption and first stems come at frame 60 of its start second; an
// action of frame k runs before frame k's tick, so a pause of n frames starting at k holds
// back what the ticks count by n + 2 frames (the tick of frame k and the half tick carried
// into it are not counted again, and the clock restarts in the frame of the resume) and
// what the seconds count by n + 1 frames.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "RenderLog.h"
#include "ToolRun.h"

namespace orvalis::e2e {
namespace {

namespace fs = std::filesystem;

using Lines = std::vector<std::string>;

// Log lines written with spaces for the tabs.
std::string Tabbed(std::string line) {
  for (char& c : line)
    if (c == ' ')
      c = '\t';
  return line;
}

Lines LogLines(const std::string& text) {
  Lines lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Where the block of consecutive lines begins at or after `from`; npos when it does not.
size_t FindBlock(const Lines& lines, const Lines& block, size_t from) {
  for (size_t at = from; at + block.size() <= lines.size(); ++at) {
    bool all = true;
    for (size_t i = 0; i < block.size() && all; ++i)
      all = lines[at + i] == Tabbed(block[i]);
    if (all)
      return at;
  }
  return std::string::npos;
}

std::string RenderEvents(const fs::path& dir, int32_t row, const std::string& duration,
                         const std::vector<std::string>& extra) {
  const fs::path log = dir / "run.log";
  std::vector<std::string> args = {"--track",  std::to_string(row), "--duration",
                                   duration,   "--data-folder",     E2E_DEMO_DIR,
                                   "--events", log.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  const ToolResult run = RunTool(ORVALIS_RENDER, args, dir);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::string text = ReadBytes(log);
  fs::remove(log);
  return text;
}

struct InputScript {
  const char* what;
  int32_t row;
  const char* duration;
  std::vector<std::string> args; // --at ... and --auto-advance
  Lines plays;                   // the rows of every play line, in order
  std::vector<Lines> blocks;     // runs of consecutive lines, in this order
  bool unchanged = false;        // the log is the one of the same run without the input
  bool renames = false;          // captions may show a user's name
};

void PrintTo(const InputScript& s, std::ostream* out) {
  *out << s.what;
}

class Input : public ::testing::TestWithParam<InputScript> {};

TEST_P(Input, LogsWhatTheTransportImplies) {
  const InputScript& s = GetParam();
  const fs::path dir = ScratchFolder();
  const std::string text = RenderEvents(dir, s.row, s.duration, s.args);
  const ParsedLog log = ParseRenderLog(text);
  ASSERT_EQ(log.error, "");
  if (!s.renames) {
    const int64_t frames = int64_t{std::stoi(s.duration)} * 3600;
    for (const std::string& fault : CheckRenderLog(log.events, s.row, frames))
      ADD_FAILURE() << fault;
  }
  EXPECT_EQ(FirstFieldsOf(log.events, "play"), s.plays);
  const Lines lines = LogLines(text);
  size_t from = 0;
  for (const Lines& block : s.blocks) {
    const size_t at = FindBlock(lines, block, from);
    if (at == std::string::npos) {
      ADD_FAILURE() << "no lines \"" << block.front() << "\" .. \"" << block.back()
                    << "\" in this order after line " << from << ":\n"
                    << text;
      return;
    }
    from = at + block.size();
  }
  if (s.unchanged) {
    std::vector<std::string> plain;
    for (const std::string& arg : s.args)
      if (arg == "--auto-advance")
        plain.push_back(arg);
    EXPECT_TRUE(text == RenderEvents(dir, s.row, s.duration, plain)) << text;
  }
}

// A rename's line breaks and other control characters become spaces, as in the window.
TEST(InputRename, ANameIsOneLine) {
  const fs::path dir = ScratchFolder();
  const std::string text =
      RenderEvents(dir, 10, "1m", {"--at", "30s:rename:10:Line one\nMA_M3=Injected\r\nend\tx"});
  EXPECT_NE(text.find("\n1800\tcaption\tLine one MA_M3=Injected end x\n"), std::string::npos)
      << text;
}

// Durations are whole minutes here, for the frame count of the log check.
const InputScript kScripts[] = {
    {"select then play plays the selected row",
     10,
     "2m",
     {"--at", "1m:select:11,play"},
     {"10", "11"},
     {{"3600 play 11", "3600 fade MA_M2_pad 60"}}},
    {"several --at of one frame run in command-line order",
     10,
     "2m",
     {"--at", "1m:play", "--at", "1m:select:11"},
     {"10", "10"},
     {{"3600 play 10", "3600 fade MA_M2_pad 60"}}},
    {"with no row selected Play, Enter and Up do nothing",
     10,
     "2m",
     {"--at", "1m:unselect,play,key:enter,key:up", "--at", "1m:pause"},
     {"10"},
     {{"3164 release MA_M2_seagull1", "3600 pause"}}},
    {"Down with no row selected selects the first",
     10,
     "2m",
     {"--at", "1m:unselect,key:down,key:enter"},
     {"10", "0"},
     {{"3600 play 0", "3600 fade MA_M2_pad 60"}}},
    {"pause during the pad's fade-in holds the pickers back",
     10,
     "3m",
     {"--at", "f120:pause", "--at", "f180:pause"},
     {"10"},
     {{"60 start MA_M2_pad loop 50 90 65535 0", "120 pause", "180 resume",
       "1396 start MA_M2_seagull3 once 60"}}},
    {"pause during the section fade holds the fade back",
     10,
     "13m",
     {"--at", "12m10s:pause", "--at", "12m11s:pause"},
     {"10"},
     {{"43260 section 1 200", "43800 pause", "43860 resume", "43962 start HOLO_D1 once 50"},
      {"44522 release MA_M2_ostinato", "44522 release MA_M2_pad"}}},
    {"pause during an interlude holds its seconds back",
     10,
     "16m",
     {"--at", "12m40s:pause", "--at", "13m:pause"},
     {"10"},
     {{"44460 release MA_M2_pad", "45600 pause", "46800 resume", "56461 section 0 720",
       "56461 start MA_M2_pad loop 50 90 65535 0"}}},
    {"resume after thirty minutes goes on where it stood",
     10,
     "35m",
     {"--at", "1m:pause", "--at", "31m:pause"},
     {"10"},
     {{"3164 release MA_M2_seagull1", "3600 pause", "111600 resume",
       "112080 start MA_M2_mldy1_3 once 50"}}},
    {"Space pauses and resumes",
     10,
     "2m",
     {"--at", "1m:key:space", "--at", "70:key:space"},
     {"10"},
     {{"3600 pause", "4200 resume", "4680 start MA_M2_mldy1_3 once 50"}}},
    {"Play on the paused row resumes it",
     10,
     "2m",
     {"--at", "1m:pause", "--at", "1m10s:play"},
     {"10", "10"},
     {{"3600 pause", "4200 play 10", "4200 resume", "4680 start MA_M2_mldy1_3 once 50"}}},
    {"Enter on the paused row resumes it",
     10,
     "2m",
     {"--at", "1m:pause", "--at", "1m10s:key:enter"},
     {"10"},
     {{"3600 pause", "4200 resume", "4680 start MA_M2_mldy1_3 once 50"}}},
    {"Play on another row while paused stops and starts that row",
     10,
     "2m",
     {"--at", "1m:pause", "--at", "1m10s:select:11,play"},
     {"10", "11"},
     {{"3600 pause", "4200 play 11", "4200 stop", "4200 release MA_M2_pad", "4200 caption ",
       "4201 caption MA_M3", "4201 section 0 720", "4202 start MA_M3_pad1 loop 50 30 5686 30"}}},
    {"a double click on the paused row starts it afresh",
     10,
     "2m",
     {"--at", "1m:pause", "--at", "1m10s:dblclick:10"},
     {"10", "10"},
     {{"3600 pause", "4200 play 10", "4200 stop", "4200 release MA_M2_pad", "4200 caption ",
       "4201 caption MA_M2", "4201 section 0 720", "4201 start MA_M2_pad loop 50 90 65535 0"}}},
    {"Stop while paused ends the pause and greys Pause",
     10,
     "2m",
     {"--at", "1m:pause", "--at", "1m10s:stop", "--at", "1m15s:pause,stop", "--at", "80:play"},
     {"10", "10"},
     {{"3600 pause", "4200 stop", "4200 release MA_M2_pad", "4200 caption ", "4800 play 10",
       "4801 caption MA_M2"}}},
    {"a Stop that ends a pause lets the next track wait for its stems",
     9,
     "20m",
     {"--at", "5m:dblclick:10", "--at", "8m:pause", "--at", "18m:key:left"},
     {"9", "10", "9"},
     {{"28800 pause", "64800 play 9", "64800 stop", "64800 release MA_M2_seagull1",
       "64800 release MA_M2_ostinato", "64800 release MA_M2_pad", "64800 caption ",
       "64801 caption MA_M1", "64801 section 0 720", "64801 start MA_M1_pad loop 50 90 65535 0",
       "64822 start MA_M1_stinger2 once 50"}}},
    {"Play during the old voices' fade fades nothing twice",
     10,
     "2m",
     {"--at", "1m:select:11,play", "--at", "61:select:12,play"},
     {"10", "11", "12"},
     {{"3600 play 11", "3600 fade MA_M2_pad 60", "3660 play 12", "3718 release MA_M2_pad",
       "3720 caption LELT"}}},
    {"Left and Right play the rows beside the current track",
     10,
     "2m",
     {"--at", "1m:key:left", "--at", "1m30s:select:3,key:right,key:right"},
     {"10", "9", "10", "11"},
     {}},
    {"Right on the last row does nothing", 26, "1m", {"--at", "10s:key:right"}, {"26"}, {}, true},
    {"Left on the first row does nothing", 0, "1m", {"--at", "10s:key:left"}, {"0"}, {}, true},
    {"Up and Down move only the selection",
     10,
     "2m",
     {"--at", "1m:key:up,key:up,key:down", "--at", "1m10s:key:enter"},
     {"10", "9"},
     {{"4200 play 9"}}},
    {"letter search wraps to the top",
     10,
     "2m",
     {"--at", "1m:key:m,key:m,key:enter"},
     {"10", "0"},
     {{"3600 play 0"}}},
    {"renaming a row that does not play changes no caption",
     10,
     "2m",
     {"--at", "30s:rename:11:Harbour,rename:12:"},
     {"10"},
     {},
     true,
     true},
    {"letter search and Enter find a renamed row",
     10,
     "2m",
     {"--at", "30s:rename:11:harbour,select:0,key:h,key:enter"},
     {"10", "11"},
     {{"1800 play 11"}},
     false,
     true},
    {"renaming the playing row shows at once and Restore brings the default back",
     10,
     "2m",
     {"--at", "30s:rename:10:Harbour", "--at", "40s:restore:10"},
     {"10"},
     {{"1800 caption Harbour"}, {"2400 caption MA_M2"}},
     false,
     true},
    {"Restore on a row with its default name only selects it",
     10,
     "2m",
     {"--at", "30s:restore:11,key:enter"},
     {"10", "11"},
     {{"1800 play 11"}}},
    {"an auto-advance follows the playing row's new name",
     12,
     "4m",
     {"--auto-advance", "--at", "30s:rename:12:ma_m2"},
     {"12", "11"},
     {{"1800 caption ma_m2"}, {"3033 play 11"}},
     false,
     true},
    {"Auto advance switched on mid-section moves on at the section's end",
     10,
     "13m",
     {"--at", "6m:autoadvance"},
     {"10", "11"},
     {{"21600 autoadvance 1"},
      {"43260 section 1 720"},
      {"44460 release MA_M2_ostinato", "44460 release MA_M2_pad", "44460 play 11"}}},
    {"unchecking Auto advance leaves a pending advance",
     10,
     "13m",
     {"--auto-advance", "--at", "12m5s:autoadvance"},
     {"10", "11"},
     {{"43260 section 1 720"},
      {"43500 autoadvance 0"},
      {"44460 release MA_M2_ostinato", "44460 release MA_M2_pad", "44460 play 11"}}},
    {"Auto advance switched off mid-section gives an interlude",
     10,
     "13m",
     {"--auto-advance", "--at", "6m:autoadvance"},
     {"10"},
     {{"21600 autoadvance 0"}, {"43260 section 1 200"}}},
};

INSTANTIATE_TEST_SUITE_P(E2e, Input, ::testing::ValuesIn(kScripts),
                         [](const ::testing::TestParamInfo<InputScript>& info) {
                           std::string name = info.param.what;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c)))
                               c = '_';
                           return name;
                         });

TEST(Input, HelpNamesEveryAction) {
  const fs::path dir = ScratchFolder();
  const ToolResult run = RunTool(ORVALIS_RENDER, {"--help"}, dir);
  ASSERT_EQ(run.status, 0);
  for (const char* text : {"--at T:ACTION[,ACTION...]", "select:R", "unselect", "play", "pause",
                           "stop", "dblclick:R", "key:enter|space|left|right|up|down|a..z",
                           "rename:R:TEXT", "restore:R", "autoadvance", "volume:0..10000", "fN"})
    EXPECT_NE(run.out.find(text), std::string::npos) << text;
}

// Renames live in the run's track list only: the user's names file is neither read nor
// written, and nothing else appears in the home folder.
TEST(Input, RenamesNeverReachTheSettingsFiles) {
#ifdef _WIN32
  GTEST_SKIP() << "on Windows the names file lies in the local application-data folder";
#endif
  const fs::path dir = ScratchFolder();
  const fs::path home = dir / "home";
  const fs::path settings = home / ".local/share/Thandry/Orvalis/config.ini";
  fs::create_directories(settings.parent_path());
  const std::string text = "[Tracks]\nMENU=Title music\n";
  std::ofstream(settings) << text;
  const fs::path log = dir / "run.log";
  const ToolResult run =
      RunTool(ORVALIS_RENDER,
              {"--track", "MENU", "--duration", "10s", "--data-folder", E2E_DEMO_DIR, "--events",
               log.string(), "--at", "2s:rename:0:Other,rename:3:Mine", "--at", "3s:restore:0"},
              dir, std::vector<std::string>{"HOME=" + home.string(), "PATH=/usr/bin:/bin"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string events = ReadBytes(log);
  EXPECT_NE(events.find("\n120\tcaption\tOther\n180\tcaption\tMENU\n"), std::string::npos)
      << events;
  EXPECT_EQ(events.find("Title music"), std::string::npos);
  EXPECT_EQ(ReadBytes(settings), text);
  EXPECT_EQ(FilesBelow(home), std::vector<fs::path>{".local/share/Thandry/Orvalis/config.ini"});
}

TEST(Input, EverySpellingOfATimeNamesItsFrame) {
  const fs::path dir = ScratchFolder();
  const std::string reference = RenderEvents(dir, 10, "2m", {"--at", "f3630:pause"});
  ASSERT_NE(reference.find("\n3630\tpause\n"), std::string::npos) << reference;
  for (const char* time : {"60.5", "60.5s", "1m0.5s", "1m.5s", "0h1m0.500s"}) {
    SCOPED_TRACE(time);
    EXPECT_TRUE(RenderEvents(dir, 10, "2m", {"--at", std::string(time) + ":pause"}) == reference);
  }
}

// Where block k begins in interleaved stereo samples.
size_t At(int64_t block) {
  return static_cast<size_t>(block * 735 * 2);
}

double Rms(const std::vector<float>& samples, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i)
    sum += static_cast<double>(samples[i]) * samples[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

Sound RenderSound(const fs::path& dir, const std::string& name,
                  const std::vector<std::string>& extra) {
  std::vector<std::string> args = {
      "--track",       "10",         "--duration", "30s",
      "--data-folder", E2E_DEMO_DIR, "--out",      (dir / name).string()};
  args.insert(args.end(), extra.begin(), extra.end());
  const ToolResult run = RunTool(ORVALIS_RENDER, args, dir);
  EXPECT_EQ(run.status, 0) << run.err;
  return ReadSound(dir / name);
}

// A pause of one second in the pad's fade-in: silence while paused, then the pad goes on
// from its place and its volume; once the fade-in is over the sound is the plain run's,
// one second later, to the sample, until the first picked stem (which the ticks hold back
// two frames longer).
TEST(Input, PauseSilencesTheSoundAndResumesWhereItStood) {
  const fs::path dir = ScratchFolder();
  const Sound plain = RenderSound(dir, "plain.wav", {});
  const std::vector<std::string> pause = {"--at", "f120:pause", "--at", "f180:pause"};
  const Sound paused = RenderSound(dir, "paused.wav", pause);
  ASSERT_TRUE(plain.opened && paused.opened);
  ASSERT_EQ(paused.frames, plain.frames);
  EXPECT_GT(Rms(paused.samples, At(119), At(120)), 0.0);
  EXPECT_EQ(Rms(paused.samples, At(120), At(180)), 0.0) << "sound while paused";
  for (int64_t block = 0; block < 1200; ++block) {
    const double expected = Rms(plain.samples, At(120 + block), At(121 + block));
    const double actual = Rms(paused.samples, At(180 + block), At(181 + block));
    std::vector<float> difference(At(1));
    for (size_t i = 0; i < difference.size(); ++i)
      difference[i] = paused.samples[At(180 + block) + i] - plain.samples[At(120 + block) + i];
    const double off = Rms(difference, 0, difference.size());
    // The fade-in's last 60 ticks (120 frames) are a new slide from the paused volume, a
    // few per cent off the plain one; after it the samples are the same.
    EXPECT_LE(off, block < 125 ? 0.05 * expected + 1e-6 : 0.0)
        << "block " << 120 + block << ": " << actual << " against " << expected;
  }
  // The same input gives the same bytes.
  RenderSound(dir, "again.wav", pause);
  EXPECT_TRUE(ReadBytes(dir / "again.wav") == ReadBytes(dir / "paused.wav"));
}

// Volume 0 silences the whole mix from its frame on; back at 10000 the sound is the plain
// run's again. A position equal to the last one is no change and is not logged.
TEST(Input, VolumeZeroSilencesAndFullVolumeRestores) {
  const fs::path dir = ScratchFolder();
  const Sound plain = RenderSound(dir, "plain.wav", {});
  const std::vector<std::string> volume = {
      "--at", "10s:volume:0",     "--at",     "20s:volume:10000",
      "--at", "25s:volume:10000", "--events", (dir / "v.log").string()};
  const Sound changed = RenderSound(dir, "volume.wav", volume);
  ASSERT_TRUE(plain.opened && changed.opened);
  const ParsedLog log = ParseRenderLog(ReadBytes(dir / "v.log"));
  ASSERT_EQ(log.error, "");
  EXPECT_EQ(FirstFieldsOf(log.events, "volume"), (Lines{"0", "10000"}));
  ASSERT_EQ(changed.samples.size(), plain.samples.size());
  auto same = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i)
      if (changed.samples[i] != plain.samples[i])
        return false;
    return true;
  };
  EXPECT_TRUE(same(0, At(600)));
  EXPECT_GT(Rms(plain.samples, At(600), At(1200)), 0.001);
  EXPECT_EQ(Rms(changed.samples, At(600), At(1200)), 0.0);
  EXPECT_TRUE(same(At(1200), plain.samples.size()));
}

} // namespace
} // namespace orvalis::e2e
