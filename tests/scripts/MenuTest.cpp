#include <gtest/gtest.h>

#include "TrackHarness.h"
#include "TrackQueries.h"
#include "scripts/uMENU.h"

namespace orvalis::testing {
namespace {

constexpr double kPieceSeconds = 30.0;

struct MenuFixture : ::testing::Test {
  MenuFixture() { h.AddAllStems(4.0, 20.0, {{"TOHO_MUSIC2", kPieceSeconds}}); }
  TrackHarness h;
};

// The piece starts in the first event after Play, while the old track is still fading,
// and the caption follows in the next event.
TEST_F(MenuFixture, PlaysOnceOverTheFadingOldTrack) {
  h.Play(24);
  h.RunSeconds(30);
  ASSERT_FALSE(h.engine.ActiveVoices.empty());
  const int64_t play = h.frame;
  h.Play(0);
  h.RunFrames(1);
  EXPECT_EQ(FramesOf(h.events, "start", "TOHO_MUSIC2"), std::vector<int64_t>{play + 1});
  EXPECT_EQ(h.engine.SectionCountdown, 0);
  EXPECT_TRUE(FramesOf(h.events, "caption", "MENU").empty());
  h.RunFrames(1);
  EXPECT_EQ(FramesOf(h.events, "caption", "MENU"), std::vector<int64_t>{play + 2});
  EXPECT_EQ(h.engine.TrackStarting, 0);

  h.RunSeconds(10 * kPieceSeconds);
  // The old pad faded over two seconds beside the piece.
  const auto padReleased = FramesOf(h.events, "release", "NA_M1_pad1");
  ASSERT_EQ(padReleased.size(), 1u);
  EXPECT_GT(padReleased[0], play + 100);
  EXPECT_EQ(FramesOf(h.events, "start", "TOHO_MUSIC2").size(), 1u);
  EXPECT_TRUE(h.engine.ActiveVoices.empty());
  EXPECT_EQ(h.player.CurrentTrack(), 0);
  EXPECT_EQ(SubjectsOf(h.events, "play"), (std::vector<std::string>{"24", "0"}));
}

TEST_F(MenuFixture, AutoAdvanceMovesOnInTheEventThePieceEnds) {
  h.player.AutoAdvanceItemClick(true);
  h.Play(0);
  ASSERT_TRUE(h.RunUntil([&] { return h.player.CurrentTrack() != 0; }, int64_t{60} * 60));
  const auto released = FramesOf(h.events, "release", "TOHO_MUSIC2");
  ASSERT_EQ(released.size(), 1u);
  EXPECT_EQ(FramesOf(h.events, "play", "1"), released);
  EXPECT_EQ(h.player.SelectedRow(), 1);
  EXPECT_EQ(h.player.CurrentTrack(), 1);
}

TEST_F(MenuFixture, AutoAdvanceSwitchedOnAfterThePieceEnded) {
  h.Play(0);
  h.RunSeconds(2 * kPieceSeconds);
  ASSERT_TRUE(h.engine.ActiveVoices.empty());
  EXPECT_TRUE(FramesOf(h.events, "play", "1").empty());
  const int64_t switched = h.frame;
  h.player.AutoAdvanceItemClick(true);
  h.RunFrames(1);
  EXPECT_EQ(FramesOf(h.events, "play", "1"), std::vector<int64_t>{switched + 1});
}

// Restarting row 0 while its piece still fades out: the new piece starts in the event in
// which the old voice has ended, not before.
TEST_F(MenuFixture, WaitsForTheOldPieceToEnd) {
  h.Play(0);
  h.RunSeconds(10);
  h.Play(0);
  EXPECT_EQ(ModuleOf<uMENU>(h).MenuPlayed, 0);
  h.RunSeconds(5);
  const auto starts = FramesOf(h.events, "start", "TOHO_MUSIC2");
  const auto releases = FramesOf(h.events, "release", "TOHO_MUSIC2");
  ASSERT_EQ(starts.size(), 2u);
  ASSERT_EQ(releases.size(), 1u);
  EXPECT_EQ(starts[1], releases[0]);
  EXPECT_EQ(ModuleOf<uMENU>(h).MenuPlayed, 1);
}

// Without its file the piece is skipped; with auto-advance the next row follows as soon as
// the caption names MENU.
TEST(Menu, MissingPieceAdvancesAfterTheCaption) {
  TrackHarness h;
  h.AddAllStems(4.0, 20.0, {}, {"TOHO_MUSIC2"});
  h.player.AutoAdvanceItemClick(true);
  h.Play(0);
  h.RunFrames(2);
  EXPECT_EQ(FramesOf(h.events, "missing", "TOHO_MUSIC2"), std::vector<int64_t>{1});
  EXPECT_EQ(FramesOf(h.events, "caption", "MENU"), std::vector<int64_t>{2});
  EXPECT_EQ(FramesOf(h.events, "play", "1"), std::vector<int64_t>{2});
}

} // namespace
} // namespace orvalis::testing
