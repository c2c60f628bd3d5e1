#include <gtest/gtest.h>

#include "TrackHarness.h"
#include "TrackQueries.h"
#include "scripts/uEnding.h"

namespace orvalis::testing {
namespace {

constexpr int64_t kFps = 60;
constexpr int64_t kSceneSeconds = 125;
constexpr int64_t kCreditsSeconds = 160;
// Play in frame 0 with no voices: a countdown of 1 s, so the first piece starts at 1 s.
constexpr int64_t kFirstStart = kFps;

struct Ending : ::testing::Test {
  // The files run a little longer than the time the script gives them.
  Ending() { h.AddAllStems(4.0, 20.0, {{"NA_SCENE12", 130.0}, {"TOHB_Endgame_Music", 170.0}}); }
  uEnding& module() { return ModuleOf<uEnding>(h); }
  TrackHarness h;
};

TEST_F(Ending, SceneThenCreditsWithAutoAdvance) {
  h.player.AutoAdvanceItemClick(true);
  h.Play(25);
  h.RunSeconds(kSceneSeconds + kCreditsSeconds + 30);

  EXPECT_EQ(FramesOf(h.events, "start", "NA_SCENE12"), std::vector<int64_t>{kFirstStart});
  const int64_t sceneOver = kFirstStart + kSceneSeconds * kFps;
  EXPECT_EQ(FramesOf(h.events, "caption", "End Credits"), std::vector<int64_t>{sceneOver});
  EXPECT_EQ(FramesOf(h.events, "start", "TOHB_Endgame_Music"), std::vector<int64_t>{sceneOver + 1});
  // The relabel plays nothing and fades nothing.
  EXPECT_EQ(SubjectsOf(h.events, "play"), std::vector<std::string>{"25"});
  EXPECT_TRUE(SubjectsOf(h.events, "fade").empty());
  EXPECT_GT(FramesOf(h.events, "release", "NA_SCENE12").at(0), sceneOver + 1);

  // The credits' countdown starts one frame after a whole second.
  const auto stops = FramesOf(h.events, "stop", "");
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(stops[0], sceneOver + kCreditsSeconds * kFps);
  EXPECT_EQ(module().EndingStage, 3);
  EXPECT_EQ(h.player.CurrentTrack(), -1);
  EXPECT_EQ(h.player.SelectedRow(), 26);
  EXPECT_EQ(h.player.NowPlayingText(), "");
  EXPECT_FALSE(h.engine.CurrentScript);
  EXPECT_TRUE(h.engine.ActiveVoices.empty());
}

TEST_F(Ending, RelabelShowsTheCreditsRow) {
  h.player.AutoAdvanceItemClick(true);
  h.player.SetTrackName(26, "Credits, renamed");
  h.Play(25);
  h.RunTo(kFirstStart + kSceneSeconds * kFps);
  EXPECT_EQ(h.player.NowPlayingText(), "Credits, renamed");
  EXPECT_EQ(h.player.CurrentTrack(), 26);
  EXPECT_EQ(h.player.SelectedRow(), 26);
  EXPECT_EQ(module().EndingStage, 1);
}

// Without auto-advance the scene ends the track; also when auto-advance is switched off
// while the scene plays.
TEST_F(Ending, StopAfterTheSceneWithoutAutoAdvance) {
  for (bool switchedOffLate : {false, true}) {
    SCOPED_TRACE(switchedOffLate);
    h.events.Clear();
    h.player.AutoAdvanceItemClick(switchedOffLate);
    const int64_t start = h.frame;
    h.Play(25);
    h.RunSeconds(60);
    h.player.AutoAdvanceItemClick(false);
    h.RunSeconds(kSceneSeconds + kCreditsSeconds);
    const auto sceneStarts = FramesOf(h.events, "start", "NA_SCENE12");
    ASSERT_EQ(sceneStarts.size(), 1u);
    EXPECT_EQ(FramesOf(h.events, "stop", ""),
              std::vector<int64_t>{sceneStarts[0] + kSceneSeconds * kFps});
    EXPECT_GE(sceneStarts[0], start + kFps);
    EXPECT_TRUE(FramesOf(h.events, "start", "TOHB_Endgame_Music").empty());
    EXPECT_EQ(module().EndingStage, 3);
  }
}

TEST_F(Ending, CreditsRowStopsWhateverAutoAdvanceSays) {
  for (bool autoAdvance : {false, true}) {
    SCOPED_TRACE(autoAdvance);
    h.events.Clear();
    h.player.AutoAdvanceItemClick(autoAdvance);
    const int64_t start = h.frame;
    h.Play(26);
    EXPECT_EQ(module().EndingStage, 1);
    h.RunSeconds(kCreditsSeconds + 30);
    const auto starts = FramesOf(h.events, "start", "TOHB_Endgame_Music");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_GE(starts[0], start + kFps);
    EXPECT_LE(starts[0], start + 2 * kFps);
    const auto stops = FramesOf(h.events, "stop", "");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_GE(stops[0], starts[0] + kCreditsSeconds * kFps - 1);
    EXPECT_LE(stops[0], starts[0] + kCreditsSeconds * kFps);
    EXPECT_TRUE(FramesOf(h.events, "start", "NA_SCENE12").empty());
    EXPECT_EQ(module().EndingStage, 3);
  }
}

// Restarting the credits while they play: the old voice fades for two seconds and the
// piece starts again when it has ended, rather than being taken as already played.
TEST_F(Ending, RestartWaitsForTheFadingPiece) {
  h.Play(26);
  h.RunSeconds(20);
  h.Play(26);
  h.RunSeconds(30);
  const auto starts = FramesOf(h.events, "start", "TOHB_Endgame_Music");
  const auto releases = FramesOf(h.events, "release", "TOHB_Endgame_Music");
  ASSERT_EQ(starts.size(), 2u);
  ASSERT_EQ(releases.size(), 1u);
  EXPECT_EQ(starts[1], releases[0]);
  EXPECT_TRUE(FramesOf(h.events, "stop", "").empty());
  EXPECT_EQ(h.player.CurrentTrack(), 26);
}

} // namespace
} // namespace orvalis::testing
