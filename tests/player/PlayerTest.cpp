#include <gtest/gtest.h>

#include "TrackHarness.h"

namespace orvalis::testing {
namespace {

TEST(Player, StartsWithNothingSelectedAndTransportGreyed) {
  TrackHarness h;
  EXPECT_EQ(h.player.SelectedRow(), -1);
  EXPECT_EQ(h.player.CurrentTrack(), -1);
  EXPECT_FALSE(h.player.PauseEnabled());
  EXPECT_FALSE(h.player.StopEnabled());
  EXPECT_TRUE(h.player.FrameTimerEnabled());
  EXPECT_EQ(h.player.TrackNames().size(), 27u);
  EXPECT_EQ(h.player.TrackNames()[26], "End Credits");
}

} // namespace
} // namespace orvalis::testing
