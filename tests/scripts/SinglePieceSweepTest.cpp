#include <string>

#include <gtest/gtest.h>

#include "TrackHarness.h"

namespace orvalis::testing {
namespace {

struct SweepCase {
  int32_t row;
  bool autoAdvance;
};

class SinglePieceSweep : public ::testing::TestWithParam<SweepCase> {};

// Two simulated hours of each row, with the harness checking after every frame that no
// slot is left requested, no two voices share a slot and every voice's stream is open.
// Whenever the row has handed over (an advance to the next row, a Stop at the end of the
// ending) it is played again, so an auto-advance run goes through its hook many times.
TEST_P(SinglePieceSweep, TwoHoursKeepTheInvariants) {
  const SweepCase c = GetParam();
  TrackHarness h;
  h.AddAllStems(5.0, 25.0,
                {{"TOHO_MUSIC2", 90.0}, {"NA_SCENE12", 130.0}, {"TOHB_Endgame_Music", 170.0}});
  h.player.AutoAdvanceItemClick(c.autoAdvance);
  h.Play(c.row);
  constexpr int64_t kHours = 2;
  const int64_t end = kHours * 3600 * 60;
  // Row 25 turns itself into row 26 with auto-advance.
  auto handedOver = [&] {
    const int32_t now = h.player.CurrentTrack();
    return now != c.row && !(c.row == 25 && now == 26);
  };
  while (h.frame < end) {
    h.RunSeconds(1);
    if (handedOver())
      h.Play(c.row);
  }
  EXPECT_FALSE(h.LinesWith("\tstart\t").empty());
  // Every row but NA_M1 ends by itself at least once an hour in one of the two modes.
  const size_t plays = h.LinesWith("\tplay\t").size();
  if (c.row != 24 && (c.autoAdvance || c.row >= 25))
    EXPECT_GT(plays, size_t{kHours});
  else
    EXPECT_EQ(plays, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SinglePieceSweep,
    ::testing::Values(SweepCase{0, false}, SweepCase{0, true}, SweepCase{6, false},
                      SweepCase{6, true}, SweepCase{12, false}, SweepCase{12, true},
                      SweepCase{18, false}, SweepCase{18, true}, SweepCase{24, false},
                      SweepCase{24, true}, SweepCase{25, false}, SweepCase{25, true},
                      SweepCase{26, false}, SweepCase{26, true}),
    [](const auto& info) {
      return "Row" + std::to_string(info.param.row) + (info.param.autoAdvance ? "Auto" : "Manual");
    });

} // namespace
} // namespace orvalis::testing
