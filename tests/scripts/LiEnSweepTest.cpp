#include <functional>
#include <ostream>

#include <gtest/gtest.h>

#include "ThemeTestSupport.h"
#include "scripts/uEDANNA_lss.h"
#include "scripts/uVOLTAIC_lss.h"

namespace orvalis::testing {
namespace {

constexpr int64_t kTwoHours = int64_t{2} * 3600 * kFramesPerSecond;

// One module's rows, the interlude stems its interludes may play, and a check of its
// counters' ranges.
struct ModuleRows {
  int32_t first;
  int32_t last;
  std::string interludePrefix;
  std::vector<std::string> missing; // stems without a file in the second configuration
  std::function<void(TrackHarness&)> checkCounters;
};

const ModuleRows kLi{13,
                     17,
                     "HOLO_B",
                     {"LI_THEME_C", "LI_THEME_pad1", "LI_M1_pad1", "LI_M2_pad", "LI_THEME_mldy3"},
                     [](TrackHarness& h) {
                       const uEDANNA_lss& li = ModuleOf<uEDANNA_lss>(h);
                       ASSERT_LE(li.LiWailCount, 12);
                       ASSERT_LE(li.LiMelodySeries, 1);
                       ASSERT_LE(h.engine.LiStage, 4);
                     }};

const ModuleRows kEn{
    19,
    23,
    "LEIS_SAAV2_vox",
    {"EN_THEME_full", "EN_THEME_pad", "EN_M2_pad1", "EN_M3_loop", "EN_M2_mldy1", "EN_M2_stinger2"},
    [](TrackHarness& h) {
      const uVOLTAIC_lss& en = ModuleOf<uVOLTAIC_lss>(h);
      ASSERT_LE(en.EnMelodyAPasses, 3);
      ASSERT_LE(en.EnMelodyBPasses, 12);
      ASSERT_LE(en.EnM2StingerCount, 3);
      ASSERT_LE(en.EnM2Series, 2);
      ASSERT_LE(en.EnM3AccentCount, 3);
      ASSERT_LE(h.engine.EnStage, 4);
    }};

struct SweepCase {
  const ModuleRows* module;
  int32_t row;
  bool autoAdvance;
  bool withMissing;
};

std::ostream& operator<<(std::ostream& out, const SweepCase& c) {
  return out << "row " << c.row << (c.autoAdvance ? " auto" : "")
             << (c.withMissing ? " missing" : "");
}

std::vector<SweepCase> Cases(const ModuleRows& module) {
  std::vector<SweepCase> cases;
  for (int32_t row = module.first; row <= module.last; ++row)
    for (bool autoAdvance : {false, true})
      for (bool withMissing : {false, true})
        cases.push_back({&module, row, autoAdvance, withMissing});
  return cases;
}

class ThemeSweep : public ::testing::TestWithParam<SweepCase> {};

// Two simulated hours of each row: the harness checks after every frame that no slot is
// left requested and no stem sounds twice, and here that every voice still owns its slot;
// every section lasts 720 s, every interlude
// 200 s (without auto-advance), an interlude plays at most one stem of the module's set,
// and the counters stay in range. With auto-advance, the track is played again whenever
// it has moved past the module's rows.
TEST_P(ThemeSweep, RunsTwoHoursWithinTheRules) {
  const SweepCase c = GetParam();
  const ModuleRows& m = *c.module;
  TrackHarness h;
  h.AddAllStems(6.0, 13.0, {}, c.withMissing ? m.missing : std::vector<std::string>{});
  h.player.AutoAdvanceItemClick(c.autoAdvance);
  h.Play(c.row);
  while (h.frame < kTwoHours) {
    h.RunFrames(1);
    ASSERT_EQ(VoiceWithoutItsSlot(h), "") << "frame " << h.frame;
    if (h.frame % 600 != 0)
      continue;
    m.checkCounters(h);
    const int32_t track = h.player.CurrentTrack();
    if (track < m.first || track > m.last)
      h.Play(c.row);
  }

  const auto events = ParseEvents(h);
  int64_t lastSwitch = -1;
  int64_t lastPhase = -1;
  int interludeStems = 0;
  int sections = 0;
  for (const LoggedEvent& e : events) {
    if (e.kind == "play") {
      lastSwitch = -1;
      lastPhase = 1;
      interludeStems = 0;
      continue;
    }
    if (e.kind == "start" &&
        (StartsWith(e.Name(), "HOLO_") || StartsWith(e.Name(), "LEIS_SAAV2_vox"))) {
      EXPECT_TRUE(StartsWith(e.Name(), m.interludePrefix)) << e.Name();
      EXPECT_EQ(lastPhase, 1) << e.Name() << " at " << e.frame;
      EXPECT_LE(++interludeStems, 1) << "at " << e.frame;
    }
    if (e.kind != "section")
      continue;
    const int64_t phase = std::stoll(e.Name());
    if (lastSwitch >= 0) {
      const int64_t expected = lastPhase == 0 ? 720 : 200;
      if (lastPhase == 0 || !c.autoAdvance) {
        EXPECT_NEAR(e.frame - lastSwitch, expected * kFramesPerSecond, 1) << e.frame;
      }
    }
    sections += phase == 0 ? 1 : 0;
    interludeStems = 0;
    lastSwitch = e.frame;
    lastPhase = phase;
  }
  EXPECT_GE(sections, 7);
}

INSTANTIATE_TEST_SUITE_P(Li, ThemeSweep, ::testing::ValuesIn(Cases(kLi)));
INSTANTIATE_TEST_SUITE_P(En, ThemeSweep, ::testing::ValuesIn(Cases(kEn)));

} // namespace
} // namespace orvalis::testing
