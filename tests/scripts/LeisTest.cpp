#include <gtest/gtest.h>

#include "LogReading.h"
#include "TrackHarness.h"
#include "scripts/uLEIS_lss.h"

namespace orvalis::testing {
namespace {

constexpr int64_t kSecond = 60; // frames

uLEIS_lss& Leis(TrackHarness& h) {
  for (const auto& module : h.tracks.Modules())
    if (auto* leis = dynamic_cast<uLEIS_lss*>(module.get()))
      return *leis;
  throw std::logic_error("no LEIS module");
}

const std::string kPad2Start = "start\tLEIS_MUSIC_pad2\tloop\t50\t90\t65535\t0";
const std::string kSaav1Start = "start\tLEIS_SAAV1\tonce\t35";
const std::string kPadStart = "start\tLEIS_SAAV2_pad\tloop\t50\t90\t65535\t0";

std::vector<std::string> Names(const std::string& prefix, int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i)
    names.push_back(prefix + std::to_string(i));
  return names;
}

// The first LEIS_MUSIC after program start: the stage starts at 1, so the first section is
// a long one with the second pad, and the flags carry the alternation on from there.
TEST(Leis, MusicAlternatesLongAndShortSectionsWithSilentInterludes) {
  TrackHarness h;
  h.AddAllStems();
  // A theme track leaves its interlude set behind; this module's interludes stay silent.
  h.engine.InterludeKind = 1;
  ASSERT_EQ(h.engine.LeisStage, 1);
  ASSERT_EQ(Leis(h).LeisPad2On, 0);
  h.Play(5);
  h.RunFrames(kSecond);
  EXPECT_EQ(h.engine.LeisStage, 0);
  EXPECT_EQ(Leis(h).LeisPad2On, 1);

  h.RunSeconds(720 + 200 + 150 + 200 + 720 + 200 + 150 + 200 + 1);
  std::vector<int64_t> sections = SectionFrames(h);
  const std::vector<int64_t> lengths = {720, 200, 150, 200, 720, 200, 150, 200};
  ASSERT_EQ(sections.size(), lengths.size() + 1);
  EXPECT_EQ(sections[0], kSecond);
  for (size_t i = 0; i < lengths.size(); ++i)
    EXPECT_EQ(sections[i + 1] - sections[i], lengths[i] * kSecond) << "switch " << i;

  // The second pad plays through the first two sections, is left out of the next two and
  // comes back with the fifth.
  EXPECT_EQ(LinesWithAny(h, {"LEIS_MUSIC_pad2\tloop"}),
            (std::vector<std::string>{std::to_string(sections[0]) + "\t" + kPad2Start,
                                      std::to_string(sections[2]) + "\t" + kPad2Start,
                                      std::to_string(sections[8]) + "\t" + kPad2Start}));
  EXPECT_EQ(h.engine.LeisStage, 0);
  EXPECT_EQ(Leis(h).LeisPad2On, 1);

  // Nothing starts during an interlude, and this track never changes the caption.
  for (const LoggedEvent& line : ParseEvents(h)) {
    if (line.kind != "start")
      continue;
    size_t section = 0;
    while (section + 1 < sections.size() && sections[section + 1] <= line.frame)
      ++section;
    EXPECT_EQ(section % 2, 0u) << "frame " << line.frame << ": " << line.Subject();
  }
  EXPECT_EQ(h.LinesWith("caption"), (std::vector<std::string>{"60\tcaption\tLEIS_MUSIC"}));
}

TEST(Leis, MusicGroupsKeepTheirDelays) {
  TrackHarness h;
  h.AddAllStems();
  h.Play(5);
  h.RunSeconds(1 + 720); // the first section, with the second pad sounding throughout
  EXPECT_FALSE(
      CheckGroup(h, {"LEIS_MUSIC_16ths", "LEIS_MUSIC_54rhythm", "LEIS_MUSIC_bass"}, 1050, 2100)
          .empty());
  std::vector<std::string> pipe = Names("LEIS_MUSIC_pipe", 6);
  for (const std::string& sheet : Names("LEIS_MUSIC_sheet", 5))
    pipe.push_back(sheet);
  EXPECT_FALSE(CheckGroup(h, pipe, 900, 1800).empty());
  std::vector<std::string> motif = {
      "LEIS_MUSIC_to",  "LEIS_MUSIC_ed",       "LEIS_MUSIC_am",       "LEIS_MUSIC_na",
      "LEIS_MUSIC_to2", "LEIS_MUSIC_ed2",      "LEIS_MUSIC_am2",      "LEIS_MUSIC_vona",
      "LEIS_MUSIC_jn",  "LEIS_MUSIC_strings1", "LEIS_MUSIC_strings2", "LEIS_MUSIC_strings3"};
  EXPECT_FALSE(CheckGroup(h, motif, 900, 1800).empty());
  std::vector<std::string> pizz = Names("LEIS_MUSIC_pizz", 3);
  pizz.push_back("LEIS_MUSIC_harp1");
  pizz.push_back("LEIS_MUSIC_harp2");
  EXPECT_FALSE(CheckGroup(h, pizz, 900, 1800).empty());
}

TEST(Leis, SaavPartPlaysItsGroupsThroughItsOwnSlots) {
  TrackHarness h;
  h.AddAllStems();
  h.Play(2);
  h.RunSeconds(1 + 720);
  // The vox stems play in order, at this module's volume, not the interlude's.
  const std::vector<std::string> vox = CheckGroup(h, Names("LEIS_SAAV2_vox", 4), 500, 1050);
  ASSERT_GE(vox.size(), 5u);
  for (size_t i = 0; i < vox.size(); ++i)
    EXPECT_EQ(vox[i], "LEIS_SAAV2_vox" + std::to_string(i % 4 + 1));
  for (const std::string& line : h.LinesWith("start\tLEIS_SAAV2_vox"))
    EXPECT_TRUE(line.ends_with("\tonce\t35")) << line;
  EXPECT_EQ(h.engine.Interlude.PickerV.State, psFresh);
  EXPECT_FALSE(CheckGroup(h, Names("LEIS_SAAV2_wf", 4), 500, 1050).empty());
  EXPECT_FALSE(CheckGroup(h, Names("LEIS_SAAV2_stng", 7), 450, 900).empty());
}

// The section switches, captions and part starts of the LEIS cycle, frame by frame.
struct CycleCase {
  const char* name;
  int32_t row;
  bool autoAdvance;
  int64_t autoAdvanceOnAt; // frame at which auto-advance is switched on; -1 for never
  bool saav1Missing;
  int64_t runTo;
  std::vector<std::string> expected;
  int32_t advancesTo; // -1 when the run ends before an advance
};

void PrintTo(const CycleCase& c, std::ostream* os) {
  *os << c.name;
}

class LeisCycle : public ::testing::TestWithParam<CycleCase> {};

TEST_P(LeisCycle, FollowsTheCycle) {
  const CycleCase& c = GetParam();
  TrackHarness h;
  // The piece outlasts its part, so the hand-over shows it is not faded.
  std::vector<std::string> missing;
  if (c.saav1Missing)
    missing.push_back("LEIS_SAAV1");
  h.AddAllStems(4.0, 20.0, {{"LEIS_SAAV1", 200.0}}, missing);
  h.player.AutoAdvanceItemClick(c.autoAdvance);
  h.Play(c.row);
  if (c.autoAdvanceOnAt >= 0) {
    h.RunTo(c.autoAdvanceOnAt);
    h.player.AutoAdvanceItemClick(true);
  }
  h.RunTo(c.runTo);
  std::vector<std::string> seen;
  for (const std::string& line :
       LinesWithAny(h, {"\tsection\t", "\tcaption\t", "\tmissing\t", "LEIS_SAAV1", kPadStart}))
    if (line.find("\tplay\t") == std::string::npos)
      seen.push_back(line);
  // Only what the cycle itself does, up to the advance.
  const int64_t advance = c.advancesTo >= 0 ? PlayFrame(h, c.advancesTo, 0) : -1;
  if (advance >= 0)
    std::erase_if(seen, [&](const std::string& line) { return std::stoll(line) >= advance; });
  EXPECT_EQ(seen, c.expected);
  if (c.advancesTo < 0) {
    EXPECT_EQ(PlayFrame(h, c.row + 1, 0), -1);
    return;
  }
  // The advance comes once every voice of the ended section has died out.
  ASSERT_GE(advance, 0);
  EXPECT_EQ(advance, LastReleaseBefore(h, advance + 1));
}

// Frames: Play at 0; the old track's countdown of 1 s ends at 60; a part of s seconds
// lasts s * 60 frames.
INSTANTIATE_TEST_SUITE_P(
    Rows, LeisCycle,
    ::testing::Values(
        CycleCase{"Saav1",
                  1,
                  false,
                  -1,
                  false,
                  73300,
                  {"60\tcaption\tLEIS_SAAV1", "60\tsection\t0\t720", "60\t" + kSaav1Start,
                   "9060\tcaption\tLEIS_SAAV2", "9060\tsection\t0\t720", "9060\t" + kPadStart,
                   "12060\trelease\tLEIS_SAAV1", "52260\tsection\t1\t200", "64260\tsection\t0\t720",
                   "64260\tcaption\tLEIS_SAAV1", "64260\t" + kSaav1Start,
                   "73260\tcaption\tLEIS_SAAV2", "73260\tsection\t0\t720", "73260\t" + kPadStart},
                  -1},
        CycleCase{"Saav2",
                  2,
                  false,
                  -1,
                  false,
                  67300,
                  {"60\tcaption\tLEIS_SAAV2", "60\tsection\t0\t720", "60\t" + kPadStart,
                   "43260\tsection\t1\t200", "55260\tsection\t0\t720", "55260\tcaption\tLEIS_SAAV1",
                   "55260\t" + kSaav1Start, "64260\tcaption\tLEIS_SAAV2", "64260\tsection\t0\t720",
                   "64260\t" + kPadStart, "67260\trelease\tLEIS_SAAV1"},
                  -1},
        CycleCase{"Saav1MissingKeepsItsLength",
                  1,
                  false,
                  -1,
                  true,
                  9100,
                  {"60\tcaption\tLEIS_SAAV1", "60\tsection\t0\t720", "60\tmissing\tLEIS_SAAV1",
                   "9060\tcaption\tLEIS_SAAV2", "9060\tsection\t0\t720", "9060\t" + kPadStart},
                  -1},
        CycleCase{"Saav1AutoAdvance",
                  1,
                  true,
                  -1,
                  false,
                  54000,
                  {"60\tcaption\tLEIS_SAAV1", "60\tsection\t0\t720", "60\t" + kSaav1Start,
                   "8160\tcaption\tLEIS_SAAV2", "8160\tsection\t0\t720", "8160\t" + kPadStart,
                   "12060\trelease\tLEIS_SAAV1", "51360\tsection\t1\t720"},
                  3},
        CycleCase{"Saav1MissingAutoAdvance",
                  1,
                  true,
                  -1,
                  true,
                  8200,
                  {"60\tcaption\tLEIS_SAAV1", "60\tsection\t0\t720", "60\tmissing\tLEIS_SAAV1",
                   "8160\tcaption\tLEIS_SAAV2", "8160\tsection\t0\t720", "8160\t" + kPadStart},
                  -1},
        // Switched on during the piece: the part keeps its 150 s, the LEIS_SAAV2 part ends
        // the track.
        CycleCase{"AutoAdvanceSwitchedOnDuringSaav1",
                  1,
                  false,
                  120,
                  false,
                  55000,
                  {"60\tcaption\tLEIS_SAAV1", "60\tsection\t0\t720", "60\t" + kSaav1Start,
                   "9060\tcaption\tLEIS_SAAV2", "9060\tsection\t0\t720", "9060\t" + kPadStart,
                   "12060\trelease\tLEIS_SAAV1", "52260\tsection\t1\t720"},
                  3},
        CycleCase{"Saav2AutoAdvance",
                  2,
                  true,
                  -1,
                  false,
                  46000,
                  {"60\tcaption\tLEIS_SAAV2", "60\tsection\t0\t720", "60\t" + kPadStart,
                   "43260\tsection\t1\t720"},
                  3},
        CycleCase{"MusicAutoAdvance",
                  5,
                  true,
                  -1,
                  false,
                  46000,
                  {"60\tcaption\tLEIS_MUSIC", "60\tsection\t0\t720", "43260\tsection\t1\t720"},
                  6}),
    [](const ::testing::TestParamInfo<CycleCase>& info) { return std::string(info.param.name); });

// With auto-advance on, a LEIS_MUSIC section that makes the stage 1 keeps its 720 s.
TEST(Leis, MusicWithAutoAdvanceKeepsTheLongSectionOnEitherStage) {
  TrackHarness h;
  h.AddAllStems();
  h.engine.LeisStage = 0;
  h.player.AutoAdvanceItemClick(true);
  h.Play(5);
  h.RunSeconds(1 + 720 + 1);
  EXPECT_EQ(h.engine.LeisStage, 1);
  EXPECT_EQ(SectionFrames(h), (std::vector<int64_t>{kSecond, kSecond + 720 * kSecond}));
}

TEST(Leis, StartFlagsOfItsRows) {
  TrackHarness h;
  uLEIS_lss& leis = Leis(h);
  h.tracks.PrepareTrackStart(5);
  EXPECT_EQ(leis.LeisSaavMode, 0);
  EXPECT_EQ(h.engine.LeisStage, 1);
  h.engine.LeisStage = 7;
  h.tracks.PrepareTrackStart(5);
  EXPECT_EQ(h.engine.LeisStage, 7);
  h.tracks.PrepareTrackStart(1);
  EXPECT_EQ(leis.LeisSaavMode, 1);
  EXPECT_EQ(h.engine.LeisStage, 0);
  leis.LeisSaavMode = 0;
  h.tracks.PrepareTrackStart(2);
  EXPECT_EQ(leis.LeisSaavMode, 1);
  EXPECT_EQ(h.engine.LeisStage, 1);
}

} // namespace
} // namespace orvalis::testing
