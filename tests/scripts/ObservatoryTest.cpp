#include <gtest/gtest.h>

#include "LogReading.h"
#include "TrackHarness.h"

namespace orvalis::testing {
namespace {

constexpr int64_t kSecond = 60; // frames
constexpr int64_t kSection = 720 * kSecond;
constexpr int64_t kInterlude = 200 * kSecond;

// Play at frame 0, the first section at 60, then sections of 720 s and silent interludes
// of 200 s.
void ExpectPlainAlternation(const TrackHarness& h, const std::string& padStart,
                            const std::string& caption) {
  const std::vector<int64_t> sections = SectionFrames(h);
  const std::vector<int64_t> expected = {kSecond, kSecond + kSection,
                                         kSecond + kSection + kInterlude,
                                         kSecond + 2 * kSection + kInterlude};
  EXPECT_EQ(sections, expected);
  EXPECT_EQ(h.LinesWith("section\t1"),
            (std::vector<std::string>{std::to_string(expected[1]) + "\tsection\t1\t200",
                                      std::to_string(expected[3]) + "\tsection\t1\t200"}));
  // The pad is kept from the first call of each section on.
  EXPECT_EQ(h.LinesWith(padStart),
            (std::vector<std::string>{std::to_string(expected[0]) + "\t" + padStart,
                                      std::to_string(expected[2]) + "\t" + padStart}));
  for (const LoggedEvent& line : ParseEvents(h)) {
    const bool inInterlude = line.frame >= expected[1] && line.frame < expected[2];
    EXPECT_FALSE(inInterlude && line.kind == "start")
        << "frame " << line.frame << ": " << line.Subject() << " starts in an interlude";
  }
  EXPECT_EQ(h.LinesWith("caption"), (std::vector<std::string>{"60\tcaption\t" + caption}));
}

TEST(Observatory, SaavAlternatesSectionsAndSilentInterludes) {
  TrackHarness h;
  h.AddAllStems();
  // A theme track leaves its interlude set behind; this module's interludes stay silent.
  h.engine.InterludeKind = 2;
  h.Play(3);
  h.RunTo(kSecond + kSection + 1);
  // No pick call, so no random draw, during the interlude.
  const uint32_t seed = h.engine.RandomSeed;
  h.RunTo(kSecond + kSection + kInterlude - 1);
  EXPECT_EQ(h.engine.RandomSeed, seed);
  h.RunTo(kSecond + 2 * kSection + kInterlude + kSecond);
  ExpectPlainAlternation(h, "start\tLEOF_SAAV_pad\tloop\t40\t90\t65535\t0", "LEOF_SAAV");

  EXPECT_FALSE(
      CheckGroup(h, {"LEOF_SAAV_drum1", "LEOF_SAAV_drum2", "LEOF_SAAV_drum3"}, 450, 900).empty());
  const std::vector<std::string> melody = CheckGroup(
      h, {"LEOF_SAAV_mldy1", "LEOF_SAAV_mldy2", "LEOF_SAAV_mldy3", "LEOF_SAAV_tonal"}, 450, 900);
  ASSERT_GE(melody.size(), 5u);
  const std::string order[] = {"LEOF_SAAV_mldy1", "LEOF_SAAV_mldy2", "LEOF_SAAV_mldy3",
                               "LEOF_SAAV_tonal"};
  for (size_t i = 0; i < melody.size(); ++i)
    EXPECT_EQ(melody[i], order[i % 4]);
  EXPECT_GE(CheckGroup(h, {"LEOF_SAAV_rhythm"}, 450, 900).size(), 2u);
}

// The rhythm loop plays its fade-in, hold and fade-out, 2310 ticks in all, across the
// passes of its file, and only then does its group draw a new delay.
TEST(Observatory, SaavRhythmPlaysItsWholeEnvelopeBeforeTheNextDelay) {
  TrackHarness h;
  h.AddAllStems(4.0, 7.0);
  h.Play(3);
  h.RunTo(kSecond + kSection - kSecond);
  const std::vector<int64_t> starts = StartFrames(h, "LEOF_SAAV_rhythm");
  std::vector<int64_t> releases;
  for (const LoggedEvent& line : ParseEvents(h))
    if (line.kind == "release" && line.Subject() == "LEOF_SAAV_rhythm")
      releases.push_back(line.frame);
  ASSERT_GE(releases.size(), 3u);
  for (size_t i = 0; i < releases.size(); ++i) {
    EXPECT_NEAR(static_cast<double>(releases[i] - starts[i]), 2310.0 * 2, 2.0) << i;
    if (i + 1 < starts.size()) {
      EXPECT_GE(starts[i + 1] - releases[i], 450 * 2 - 1);
      EXPECT_LE(starts[i + 1] - releases[i], 900 * 2 + 1);
    }
  }
}

TEST(Observatory, OsMusicAccentsNeverOverlap) {
  TrackHarness h;
  // Short loop files: the looped accents pass their file's end several times and fade out
  // by their own envelope, while the group waits for them.
  h.AddAllStems(3.0, 1.5);
  h.Play(4);
  h.RunTo(kSecond + 2 * kSection + kInterlude + kSecond);
  ExpectPlainAlternation(h, "start\tLEOF_OS_MUSIC_pad\tloop\t50\t90\t65535\t0", "LEOF_OS_MUSIC");
  const std::vector<std::string> accents = {
      "LEOF_OS_MUSIC_logs",    "LEOF_OS_MUSIC_pizz1",  "LEOF_OS_MUSIC_pizz2",
      "LEOF_OS_MUSIC_drum1",   "LEOF_OS_MUSIC_drum2",  "LEOF_OS_MUSIC_drum3",
      "LEOF_OS_MUSIC_perc1",   "LEOF_OS_MUSIC_perc2",  "LEOF_OS_MUSIC_perc3",
      "LEOF_OS_MUSIC_perc4",   "LEOF_OS_MUSIC_perc5",  "LEOF_OS_MUSIC_zither1",
      "LEOF_OS_MUSIC_zither2", "LEOF_OS_MUSIC_zither3"};
  const std::vector<std::string> played = CheckGroup(h, accents, 150, 600);
  EXPECT_GE(played.size(), 50u);
  // Nothing of the other body plays.
  EXPECT_TRUE(h.LinesWith("LEOF_SAAV").empty());
}

struct AdvanceCase {
  int32_t row;
  int32_t next;
};

void PrintTo(const AdvanceCase& c, std::ostream* os) {
  *os << "row " << c.row;
}

class ObservatoryAdvance : public ::testing::TestWithParam<AdvanceCase> {};

// With auto-advance the first section ends the track; the next row plays once its voices
// have died out.
TEST_P(ObservatoryAdvance, EndsAfterTheFirstSection) {
  TrackHarness h;
  h.AddAllStems();
  h.player.AutoAdvanceItemClick(true);
  h.Play(GetParam().row);
  h.RunTo(kSecond + kSection + 30 * kSecond);
  const int64_t advance = PlayFrame(h, GetParam().next, 0);
  ASSERT_GT(advance, kSecond + kSection);
  std::vector<int64_t> sections = SectionFrames(h);
  std::erase_if(sections, [&](int64_t frame) { return frame >= advance; });
  EXPECT_EQ(sections, (std::vector<int64_t>{kSecond, kSecond + kSection}));
  EXPECT_EQ(h.LinesWith("section\t1").front(),
            std::to_string(kSecond + kSection) + "\tsection\t1\t720");
  EXPECT_EQ(advance, LastReleaseBefore(h, advance + 1));
  EXPECT_EQ(h.player.CurrentTrack(), GetParam().next);
}

INSTANTIATE_TEST_SUITE_P(Rows, ObservatoryAdvance,
                         ::testing::Values(AdvanceCase{3, 4}, AdvanceCase{4, 5}));

} // namespace
} // namespace orvalis::testing
