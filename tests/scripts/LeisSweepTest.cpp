#include <gtest/gtest.h>

#include "LogReading.h"
#include "TrackHarness.h"

namespace orvalis::testing {
namespace {

struct SweepCase {
  int32_t row;
  bool autoAdvance;
};

void PrintTo(const SweepCase& c, std::ostream* os) {
  *os << "row " << c.row << (c.autoAdvance ? " with auto-advance" : "");
}

class LeisObservatorySweep : public ::testing::TestWithParam<SweepCase> {};

// Two simulated hours of one row of the island and observatory tracks, checking after
// every frame that no slot stays requested, no two voices share a slot and every voice's
// stream is open. With auto-advance the track moves on by itself; when it has left these
// rows, the row is played again.
TEST_P(LeisObservatorySweep, KeepsItsInvariantsForTwoHours) {
  const SweepCase& c = GetParam();
  TrackHarness h;
  // A piece longer than its part, a few missing stems, short loops and once-stems.
  h.AddAllStems(3.0, 7.0, {{"LEIS_SAAV1", 170.0}, {"LEIS_SAAV2_pad", 30.0}},
                {"LEIS_MUSIC_bass", "LEIS_SAAV2_stng3", "LEOF_SAAV_drum2", "LEOF_OS_MUSIC_logs"});
  h.player.AutoAdvanceItemClick(c.autoAdvance);
  h.Play(c.row);
  constexpr int64_t kFrames = int64_t{2} * 3600 * 60;
  int replays = 0;
  while (h.frame < kFrames) {
    h.RunFrames(60);
    const int32_t track = h.player.CurrentTrack();
    if (track < 1 || track > 5) {
      ++replays;
      h.Play(c.row);
    }
  }
  EXPECT_GT(SectionFrames(h).size(), 8u);
  if (c.autoAdvance)
    EXPECT_GT(replays, 0);
  else
    EXPECT_EQ(replays, 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, LeisObservatorySweep,
                         ::testing::Values(SweepCase{1, false}, SweepCase{1, true},
                                           SweepCase{2, false}, SweepCase{2, true},
                                           SweepCase{3, false}, SweepCase{3, true},
                                           SweepCase{4, false}, SweepCase{4, true},
                                           SweepCase{5, false}, SweepCase{5, true}),
                         [](const ::testing::TestParamInfo<SweepCase>& info) {
                           return "Row" + std::to_string(info.param.row) +
                                  (info.param.autoAdvance ? "Auto" : "");
                         });

} // namespace
} // namespace orvalis::testing
