/*
 * Checks what TakeStemsSnapshot reads out of the engine and the player: one lane for each sounding
 * or missing stem, and the stage the track is in. A table puts a single voice into known
 * situations by starting it and running a set number of frames, 60 to the second. Other tests play
 * whole tracks and run until the engine reaches a phase, then compare the stage. The last test
 * runs the same track with and without snapshots to show that taking them leaves the playback
 * untouched.
 */
#include <algorithm>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "TrackHarness.h"
#include "player/StemsSnapshot.h"

namespace orvalis::testing {
namespace {

// One stem of the test's own on a track that shows as playing, with no script: what the
// voice does is all there is to see.
struct Situation {
  const char* name;
  // Gets a voice that has been created but not started, so it must start it and run the frames
  // that the expected values are counted from.
  std::function<void(TrackHarness&, TVoice&)> act;
  StemsStage stage;
  LaneState state;
  bool looped;
  float volume;
  double passTime; // seconds into the present pass
  uint32_t passes;
};

// Levels are given to the voice in percent and shown as a fraction, 80 as 0.8. Fades are not
// linear: halfway through a fade in of 60 frames the level is a quarter of the target, 0.2, and
// halfway through the fade out it has lost a quarter, 0.6. The time into the pass is frames / 60,
// so 120 + 30 frames give 2.5 s.
const Situation kSituations[] = {
    {"fading in",
     [](TrackHarness& h, TVoice& v) { v.StartLooped(80, 60, 300, 60), h.RunFrames(30); },
     StemsStage::Section, LaneState::FadingIn, true, 0.2f, 0.5, 0},
    {"holding",
     [](TrackHarness& h, TVoice& v) { v.StartLooped(80, 30, 300, 30), h.RunFrames(120); },
     StemsStage::Section, LaneState::Holding, true, 0.8f, 2.0, 0},
    {"once",
     [](TrackHarness& h, TVoice& v) {
       v.StartOnce(50);
       h.RunFrames(60);
     },
     StemsStage::Section, LaneState::Holding, false, 0.5f, 1.0, 0},
    {"fading out",
     [](TrackHarness& h, TVoice& v) {
       v.StartLooped(80, 30, 300, 30);
       h.RunFrames(120);
       v.FadeOut(60);
       h.RunFrames(30);
     },
     StemsStage::Section, LaneState::FadingOut, true, 0.6f, 2.5, 0},
    {"paused",
     [](TrackHarness& h, TVoice& v) {
       v.StartLooped(80, 30, 300, 30);
       h.RunFrames(120);
       h.player.PauseButtonClick();
       // These frames must not count: the time into the pass stays at the 2.0 s reached before the
       // pause.
       h.RunFrames(30);
     },
     StemsStage::Paused, LaneState::Paused, true, 0.8f, 2.0, 0},
    {"loop pass",
     [](TrackHarness& h, TVoice& v) {
       v.StartLooped(100, 30, HoldForever, 30);
       // 25 s are two full passes of 10 s and 5 s of the third, hence passes 2 and passTime 5.0.
       h.RunFrames(60 * 25); // 25 s of a 10 s stem
     },
     StemsStage::Section, LaneState::Holding, true, 1.0f, 5.0, 2},
};

class StemsSnapshotTest : public ::testing::TestWithParam<Situation> {};

TEST_P(StemsSnapshotTest, ShowsTheVoice) {
  const Situation& s = GetParam();
  TrackHarness h;
  h.AddStem("MA_M2_test", 10.0);
  h.player.SetCurrentTrack(10);
  StemSlot slot;
  TVoice* voice = h.engine.CreateVoice("MA_M2_test", slot);
  s.act(h, *voice);
  const StemsSnapshot snapshot = TakeStemsSnapshot(h.engine, h.player);
  EXPECT_EQ(snapshot.row, 10);
  EXPECT_EQ(snapshot.track, "MA_M2");
  EXPECT_EQ(snapshot.stage, s.stage);
  ASSERT_EQ(snapshot.lanes.size(), 1u);
  const StemLane& lane = snapshot.lanes[0];
  EXPECT_EQ(lane.stem, "MA_M2_test");
  EXPECT_EQ(lane.state, s.state) << LaneStateText(lane.state);
  EXPECT_EQ(lane.looped, s.looped);
  // The tolerances leave room for the voice being moved on in steps; 0.05 s is three frames.
  EXPECT_NEAR(lane.volume, s.volume, 0.02);
  EXPECT_NEAR(lane.passTime, s.passTime, 0.05);
  EXPECT_NEAR(lane.passLength, 10.0, 1e-6);
  EXPECT_EQ(lane.loopPasses, s.passes);
}

INSTANTIATE_TEST_SUITE_P(Situations, StemsSnapshotTest, ::testing::ValuesIn(kSituations),
                         [](const auto& info) {
                           // A space is not allowed in a GoogleTest name.
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

TEST(StemsSnapshot, AMissingStemShowsForOneSecond) {
  TrackHarness h;
  h.player.SetCurrentTrack(10);
  StemSlot slot;
  // No stem of this name was added to the folder, so the voice has nothing to play.
  h.engine.CreateVoice("MA_M2_gone", slot)->StartOnce(50);
  // One frame short of a second; the single frame run further down completes the 60 and the lane
  // goes.
  h.RunFrames(59);
  StemsSnapshot snapshot = TakeStemsSnapshot(h.engine, h.player);
  ASSERT_EQ(snapshot.lanes.size(), 1u);
  EXPECT_EQ(snapshot.lanes[0].stem, "MA_M2_gone");
  EXPECT_EQ(snapshot.lanes[0].state, LaneState::Missing);
  h.RunFrames(1);
  EXPECT_TRUE(TakeStemsSnapshot(h.engine, h.player).lanes.empty());
}

TEST(StemsSnapshot, StagesOfATrack) {
  TrackHarness h;
  h.AddAllStems();
  EXPECT_EQ(TakeStemsSnapshot(h.engine, h.player).stage, StemsStage::Stopped);
  h.Play(7); // MA_Full: the opening plays first
  h.RunSeconds(3);
  StemsSnapshot snapshot = TakeStemsSnapshot(h.engine, h.player);
  EXPECT_EQ(snapshot.stage, StemsStage::Opening);
  EXPECT_FALSE(snapshot.lanes.empty());
  // The second argument is a limit in frames, here ten minutes, so that a phase that never comes
  // fails the test and does not hang it.
  ASSERT_TRUE(h.RunUntil([&] { return h.engine.SectionPhase == 0; }, 60 * 600));
  snapshot = TakeStemsSnapshot(h.engine, h.player);
  EXPECT_EQ(snapshot.stage, StemsStage::Section);
  EXPECT_EQ(snapshot.secondsLeft, 720u);
  EXPECT_EQ(MinutesSeconds(snapshot.secondsLeft), "12:00");
  // One second more than the 720 still left, so the limit cannot cut the section short.
  ASSERT_TRUE(h.RunUntil([&] { return h.engine.SectionPhase == 1; }, 60 * 721));
  // SectionPhase is 1 here as it was after Play, yet the stage is not Opening: the phase alone
  // does not tell the two apart.
  EXPECT_EQ(TakeStemsSnapshot(h.engine, h.player).stage, StemsStage::Interlude);
  h.player.StopButtonClick();
  EXPECT_EQ(TakeStemsSnapshot(h.engine, h.player).stage, StemsStage::Stopped);
}

TEST(StemsSnapshot, AdvancingWhenAutoAdvanceEndsTheSection) {
  TrackHarness h;
  h.AddAllStems();
  h.player.AutoAdvanceItemClick(true);
  h.Play(10);
  // Stops in the very frame the advance becomes pending, before the next track can start and
  // change the stage.
  ASSERT_TRUE(h.RunUntil([&] { return h.player.AdvancePending() != 0; }, 60 * 800));
  EXPECT_EQ(TakeStemsSnapshot(h.engine, h.player).stage, StemsStage::Advancing);
}

// Twenty minutes of MA_M2, once with a snapshot after every frame: the log and every call
// made of the audio library that changes something are the same, and the lanes come in the
// order their voices were made.
TEST(StemsSnapshot, TakingItChangesNothing) {
  auto run = [](bool watched) {
    auto h = std::make_unique<TrackHarness>();
    h->AddAllStems(4.0, 20.0, {}, {"MA_M2_seagull2"});
    h->Play(10);
    // 60 frames x 60 seconds x 20 minutes are 72000 frames.
    for (int64_t k = 0; k < 60 * 60 * 20; ++k) {
      h->RunFrames(1);
      if (!watched)
        continue;
      const StemsSnapshot snapshot = TakeStemsSnapshot(h->engine, h->player);
      for (size_t i = 1; i < snapshot.lanes.size(); ++i) {
        // Voice numbers must rise from lane to lane; a lane numbered 0 is not held to that order.
        if (snapshot.lanes[i].voice != 0) {
          EXPECT_LT(snapshot.lanes[i - 1].voice, snapshot.lanes[i].voice);
        }
      }
    }
    std::vector<std::string> calls = h->audio.calls;
    // Each run has a harness and a stem folder of its own, so the folder's path is cut out of the
    // calls; otherwise the two lists would differ by it.
    for (std::string& call : calls) {
      if (const size_t at = call.find(h->folder.Path()); at != std::string::npos)
        call.erase(at, h->folder.Path().size());
    }
    return std::make_pair(h->events.Lines(), calls);
  };
  const auto plain = run(false);
  const auto watched = run(true);
  // Guards the comparison below: two logs that were empty or nearly so would be equal without
  // proving anything.
  EXPECT_GT(plain.first.size(), 50u);
  EXPECT_EQ(plain.first, watched.first);
  EXPECT_EQ(plain.second, watched.second);
}

} // namespace
} // namespace orvalis::testing
