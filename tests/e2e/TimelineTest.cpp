// orvalis-render --timeline: the chart is well-formed XML, has a lane per stem that was
// started and a bar per voice spanning its start and release frames, leaves the log and
// the sound untouched, and matches a kept chart of one 3-minute run (ORVALIS_UPDATE_GOLDEN=1
// rewrites it, as for the golden logs).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ToolRun.h"

namespace orvalis::e2e {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  std::string field;
  while (std::getline(in, field, '\t'))
    fields.push_back(field);
  return fields;
}

struct Extent {
  std::string stem;
  std::string start;
  std::string end;
  bool operator==(const Extent&) const = default;
};

// The voices of a log in the order they started, each ended by the first release of its
// stem after its start; a voice still sounding ends at the run's last frame.
std::vector<Extent> VoicesOfLog(const std::string& log, const std::string& lastFrame) {
  std::vector<Extent> voices;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    const std::vector<std::string> f = Fields(line);
    if (f.size() >= 3 && f[1] == "start")
      voices.push_back({f[2], f[0], ""});
    if (f.size() >= 3 && f[1] == "release") {
      for (auto it = voices.rbegin(); it != voices.rend(); ++it) {
        if (it->stem == f[2] && it->end.empty()) {
          it->end = f[0];
          break;
        }
      }
    }
  }
  for (Extent& voice : voices)
    if (voice.end.empty())
      voice.end = lastFrame;
  return voices;
}

std::vector<Extent> BarsOfSvg(const std::string& svg) {
  static const std::regex bar(
      R"re(class="bar [a-z]+" data-stem="([^"]*)" data-start="([0-9]+)" data-end="([0-9]+)")re");
  std::vector<Extent> bars;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), bar); it != std::sregex_iterator();
       ++it)
    bars.push_back({(*it)[1], (*it)[2], (*it)[3]});
  return bars;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

struct Outputs {
  std::string log;
  std::string svg;
  std::string sound;
};

Outputs Render(const fs::path& dir, const std::vector<std::string>& args, bool timeline,
               bool sound = false) {
  std::vector<std::string> all = args;
  all.insert(all.end(), {"--data-folder", E2E_DEMO_DIR, "--events", (dir / "run.log").string()});
  if (timeline)
    all.insert(all.end(), {"--timeline", (dir / "run.svg").string()});
  if (sound)
    all.insert(all.end(), {"--out", (dir / "run.wav").string()});
  const ToolResult result = RunTool(ORVALIS_RENDER, all, dir);
  EXPECT_EQ(result.status, 0) << result.err;
  Outputs run{ReadBytes(dir / "run.log"), ReadBytes(dir / "run.svg"), ReadBytes(dir / "run.wav")};
  fs::remove(dir / "run.log");
  fs::remove(dir / "run.svg");
  fs::remove(dir / "run.wav");
  return run;
}

struct ChartCase {
  const char* track;
  const char* duration;
  const char* lastFrame; // duration * 60
  bool autoAdvance;
};

void PrintTo(const ChartCase& c, std::ostream* out) {
  *out << c.track << " " << c.duration;
}

class Timeline : public ::testing::TestWithParam<ChartCase> {};

TEST_P(Timeline, DrawsEveryVoiceOfTheLog) {
  const ChartCase& c = GetParam();
  const fs::path dir = ScratchFolder();
  std::vector<std::string> args = {"--track", c.track, "--duration", c.duration};
  if (c.autoAdvance)
    args.push_back("--auto-advance");
  const Outputs run = Render(dir, args, true);
  ASSERT_FALSE(run.svg.empty());
#ifndef _WIN32 // xmllint is checked in the Linux build; the charts are the same on both
  std::ofstream(dir / "chart.svg", std::ios::binary) << run.svg;
  const std::string check = "xmllint --noout '" + (dir / "chart.svg").string() + "'";
  EXPECT_EQ(std::system(check.c_str()), 0) << check;
#endif

  const std::vector<Extent> voices = VoicesOfLog(run.log, c.lastFrame);
  ASSERT_FALSE(voices.empty());
  std::set<std::string> stems;
  for (const Extent& voice : voices)
    stems.insert(voice.stem);
  EXPECT_EQ(Count(run.svg, "class=\"lane\""), stems.size());
  EXPECT_EQ(BarsOfSvg(run.svg), voices);
  EXPECT_EQ(Count(run.svg, "<title>"),
            Count(run.svg, "class=\"bar ") + Count(run.svg, "class=\"band ") +
                Count(run.svg, "class=\"paused\"") + Count(run.log, "\tmissing\t") +
                Count(run.svg, "class=\"hidden\""));
}

INSTANTIATE_TEST_SUITE_P(E2e, Timeline,
                         ::testing::Values(ChartCase{"MA_M2", "3m", "10800", false},
                                           ChartCase{"MENU", "3m", "10800", true},
                                           ChartCase{"LI_THEME_Full", "90s", "5400", false},
                                           ChartCase{"LEIS_SAAV1", "2m", "7200", false}),
                         [](const auto& info) { return std::string(info.param.track); });

// The user's actions of a run are labelled where they happened; a pause is a band of its
// own from the pause to the resume.
TEST(TimelineOutput, MarksTheUsersActions) {
  const fs::path dir = ScratchFolder();
  const Outputs run = Render(dir,
                             {"--track", "MA_M2", "--duration", "2m", "--at", "30s:pause", "--at",
                              "40s:pause", "--at", "50s:volume:5000"},
                             true);
  EXPECT_NE(run.log.find("1800\tpause"), std::string::npos);
  for (const char* label : {">pause<", ">resume<", ">volume 5000<"})
    EXPECT_EQ(Count(run.svg, label), 1u) << label;
  EXPECT_EQ(Count(run.svg, "class=\"paused\""), 1u);
  EXPECT_NE(run.svg.find("<title>paused 0:30.0 - 0:40.0</title>"), std::string::npos);
}

// Labels too close for their rows become lines with hover text, never text over text.
TEST(TimelineOutput, CrowdedLabelsKeepTheirTextForHover) {
  const fs::path dir = ScratchFolder();
  std::vector<std::string> args = {"--track", "MA_M2", "--duration", "2m"};
  for (int i = 0; i < 6; ++i)
    args.insert(args.end(),
                {"--at", std::to_string(20 + i) + "s:volume:" + std::to_string(1000 * (i + 1))});
  const Outputs run = Render(dir, args, true);
  for (int i = 0; i < 6; ++i) {
    const std::string text = "volume " + std::to_string(1000 * (i + 1));
    EXPECT_EQ(Count(run.svg, ">" + text + "<") + Count(run.svg, "<title>" + text + " at "), 1u)
        << text;
  }
  EXPECT_EQ(Count(run.svg, "class=\"hidden\""), 3u); // three rows of labels, six actions
}

TEST(TimelineOutput, LeavesTheLogAndTheSoundAsTheyAre) {
  const fs::path dir = ScratchFolder();
  const std::vector<std::string> args = {"--track", "EN_M1", "--duration", "90s"};
  const Outputs plain = Render(dir, args, false, true);
  const Outputs charted = Render(dir, args, true, true);
  ASSERT_FALSE(plain.log.empty());
  ASSERT_FALSE(plain.sound.empty());
  EXPECT_TRUE(plain.log == charted.log);
  EXPECT_TRUE(plain.sound == charted.sound);
  EXPECT_FALSE(charted.svg.empty());
}

// The chart alone is output enough for a run.
TEST(TimelineOutput, IsWrittenWithoutTheOtherOutputs) {
  const fs::path dir = ScratchFolder();
  const ToolResult result = RunTool(ORVALIS_RENDER,
                                    {"--track", "MENU", "--duration", "90s", "--data-folder",
                                     E2E_DEMO_DIR, "--timeline", (dir / "menu.svg").string()},
                                    dir);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(ReadBytes(dir / "menu.svg").find("</svg>"), std::string::npos);
}

TEST(TimelineOutput, MatchesTheKeptChart) {
  const fs::path dir = ScratchFolder();
  const Outputs run = Render(dir, {"--track", "MA_M2", "--duration", "3m"}, true);
  const fs::path golden = fs::path(E2E_GOLDEN_DIR) / "MA_M2-3m.svg";
  ASSERT_FALSE(run.svg.empty()); // a failed run never replaces the kept chart
  const char* update = std::getenv("ORVALIS_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::ofstream(golden, std::ios::binary) << run.svg;
    GTEST_SKIP() << "rewrote " << golden;
  }
  const std::string expected = ReadBytes(golden);
  ASSERT_FALSE(expected.empty()) << "no golden chart " << golden;
  EXPECT_TRUE(run.svg == expected) << golden << " differs";
}

} // namespace
} // namespace orvalis::e2e
