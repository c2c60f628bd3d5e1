#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "EngineHarness.h"

namespace orvalis::testing {
namespace {

constexpr int64_t kSecond = 1'000'000'000;

// Whole ticks of 1/30 s in a span, as the reference for the clock.
int64_t TicksIn(int64_t nanoseconds) {
  return nanoseconds * 30 / kSecond;
}

// Turns the idle rule off: an interlude that still has a stem to start.
void KeepTicksUndoubled(Engine& engine) {
  engine.SectionPhase = 1;
  engine.SilentInterlude = 0;
}

// A looped voice that holds for ever, so ActiveVoices is not empty.
TVoice* StartHeldVoice(EngineHarness& h, StemSlot& slot) {
  h.AddStem("HELD_pad", 600);
  slot.Request();
  PlayLoop(h.engine, "HELD_pad", slot, 50, 0, HoldForever, 30);
  return slot.Voice();
}

TEST(RandomBelow, FirstDrawsOfARunAreFixed) {
  EngineHarness h;
  EXPECT_EQ(h.engine.RandomBelow(10), 0u);
  EXPECT_EQ(h.engine.RandomBelow(10), 0u);
  EXPECT_EQ(h.engine.RandomBelow(10), 8u);
  EXPECT_EQ(h.engine.RandomBelow(0), 0u);
}

// Frame k comes at ceil(k * 10^9 / 60) ns: one tick on every even frame, none on the odd
// ones, and a whole second off the countdown on every frame divisible by 60.
TEST(EngineClock, SimulatedFramesGiveOneTickEveryOtherFrameAndASecondEverySixty) {
  EngineHarness h;
  KeepTicksUndoubled(h.engine);
  h.engine.SectionCountdown = 1000;
  for (int64_t k = 1; k <= 3600; ++k) {
    h.RunTo(k);
    ASSERT_EQ(h.engine.TickDelta, k % 2 == 0 ? 1 : 0) << "frame " << k;
    ASSERT_EQ(h.engine.SectionCountdown, 1000 - k / 60) << "frame " << k;
  }
}

// However the events fall, no fraction of a tick is lost or counted twice.
TEST(EngineClock, TickDeltasAddUpToTheWholeTicksElapsed) {
  EngineHarness h;
  KeepTicksUndoubled(h.engine);
  const std::array<int64_t, 8> gaps = {1,          7'000'000,     16'666'667,  33'333'333,
                                       49'999'999, 1'000'000'001, 123'456'789, 3};
  int64_t now = 0;
  int64_t sum = 0;
  for (int i = 0; i < 20000; ++i) {
    now += gaps[static_cast<size_t>(i) % gaps.size()];
    h.clock.Set(now);
    h.engine.EngineTick();
    sum += h.engine.TickDelta;
    ASSERT_EQ(sum, TicksIn(now)) << "event " << i;
  }
}

TEST(EngineClock, IdleRuleDoublesTicksOnlyWithNothingToWaitFor) {
  struct Case {
    bool voice;
    uint16_t phase;
    uint8_t silent;
    uint16_t tickDelta;
  };
  const Case cases[] = {
      {false, 0, 0, 2}, {false, 0, 1, 2}, {false, 1, 1, 2}, {false, 1, 0, 1}, {true, 0, 1, 1},
  };
  for (const Case& c : cases) {
    StemSlot slot; // outlives the voices that report to it
    EngineHarness h;
    if (c.voice)
      StartHeldVoice(h, slot);
    h.engine.SectionPhase = c.phase;
    h.engine.SilentInterlude = c.silent;
    h.RunTo(2);
    EXPECT_EQ(h.engine.TickDelta, c.tickDelta)
        << "voice " << c.voice << " phase " << c.phase << " silent " << int{c.silent};
  }
}

// A gap too long for 16 bits gives the largest TickDelta, never a wrapped one; its seconds
// still all count, and the ticks of the gap are not handed out again afterwards.
TEST(EngineClock, GapLongerThanSixteenBitsSaturates) {
  struct Case {
    int64_t gapTicks;
    bool idle; // the idle rule doubles
  };
  for (const Case c : {Case{72000, false}, Case{40000, true}}) {
    EngineHarness h;
    if (!c.idle)
      KeepTicksUndoubled(h.engine);
    h.engine.SectionCountdown = 3000;
    const int64_t gap = (c.gapTicks * kSecond + 29) / 30;
    h.clock.Set(gap);
    h.engine.EngineTick();
    EXPECT_EQ(h.engine.TickDelta, 65535);
    EXPECT_EQ(h.engine.SectionCountdown, 3000 - c.gapTicks / 30);
    h.clock.Set(gap + kSecond / 60);
    h.engine.EngineTick();
    EXPECT_EQ(h.engine.TickDelta, 0);
  }
}

TEST(EngineClock, WholeSecondsLeaveTheirFractionInTheCarry) {
  EngineHarness h;
  h.engine.SectionCountdown = 3;
  h.clock.Set(2'900'000'000);
  h.engine.EngineTick();
  EXPECT_EQ(h.engine.SectionCountdown, 1); // 2 s taken, 0.9 s carried
  h.clock.Set(2'999'999'999);
  h.engine.EngineTick();
  EXPECT_EQ(h.engine.SectionCountdown, 1);
  h.clock.Set(3 * kSecond);
  h.engine.EngineTick();
  EXPECT_EQ(h.engine.SectionCountdown, 0);
}

TEST(EngineClock, SecondsPassingWhileTheCountdownIsZeroAreDropped) {
  EngineHarness h;
  h.clock.Set(2'500'000'000);
  h.engine.EngineTick();
  EXPECT_EQ(h.engine.SectionCountdown, 0);
  h.engine.SectionCountdown = 5;
  h.clock.Set(2'999'999'999);
  h.engine.EngineTick();
  EXPECT_EQ(h.engine.SectionCountdown, 5);
  h.clock.Set(3 * kSecond); // the half second kept in the carry completes one
  h.engine.EngineTick();
  EXPECT_EQ(h.engine.SectionCountdown, 4);
}

TEST(EngineClock, TenMinutePauseCountsNeitherTicksNorSeconds) {
  EngineHarness h;
  KeepTicksUndoubled(h.engine);
  h.RunTo(60);
  h.engine.SectionCountdown = 100;
  h.RunTo(90); // half a second carried
  h.SkipTime(600 * kSecond);
  h.engine.ResumeClock();

  h.RunFrames(1);
  EXPECT_LE(h.engine.TickDelta, 1);
  EXPECT_EQ(h.engine.SectionCountdown, 100);
  int64_t ticks = h.engine.TickDelta;
  for (int i = 0; i < 59; ++i) {
    h.RunFrames(1);
    ticks += h.engine.TickDelta;
  }
  EXPECT_EQ(ticks, 30); // one second of frames after the resume
  EXPECT_EQ(h.engine.SectionCountdown, 99);
}

TEST(EngineTick, RelabelsTheTrackOnceItsStageMovedOn) {
  struct Case {
    int32_t track;
    uint8_t leis, ma, li, en;
    int32_t expected;
  };
  const Case cases[] = {
      {1, 2, 0, 0, 0, 2},   {1, 0, 1, 1, 1, 1},   {7, 0, 1, 0, 0, 8},
      {7, 1, 2, 1, 1, 7},   {13, 0, 0, 1, 0, 14}, {13, 1, 1, 3, 1, 13},
      {19, 0, 0, 0, 1, 20}, {19, 1, 1, 1, 4, 19}, {2, 1, 1, 1, 1, 2},
  };
  for (const Case& c : cases) {
    EngineHarness h;
    h.window.currentTrack = c.track;
    h.engine.LeisStage = c.leis;
    h.engine.MaStage = c.ma;
    h.engine.LiStage = c.li;
    h.engine.EnStage = c.en;
    h.RunTo(1);
    EXPECT_EQ(h.window.currentTrack, c.expected) << "track " << c.track;
    EXPECT_EQ(h.window.nowPlaying, c.expected != c.track ? "row" + std::to_string(c.expected) : "")
        << "track " << c.track;
  }
}

// While the old track fades (TrackStarting, countdown running) nothing is shown; once the
// countdown is out the caption names the track, and the relabel waits for the script to
// clear TrackStarting.
TEST(EngineTick, TrackStartShowsTheCaptionBeforeAnyRelabel) {
  EngineHarness h;
  h.window.currentTrack = 1;
  h.engine.TrackStarting = 1;
  h.engine.SectionCountdown = 1;
  int calls = 0;
  h.engine.CurrentScript = [&] { ++calls; };
  h.RunTo(59);
  EXPECT_TRUE(h.window.log.empty());
  h.RunTo(60);
  EXPECT_EQ(h.window.log, (std::vector<std::string>{"caption row1"}));
  h.engine.TrackStarting = 0;
  h.RunTo(61);
  EXPECT_EQ(h.window.currentTrack, 2);
  EXPECT_EQ(h.window.nowPlaying, "row2");
  EXPECT_EQ(calls, 61); // on every event, also those with TickDelta 0
}

TEST(EngineTick, TrackStartingWithoutATrackShowsNothing) {
  EngineHarness h;
  h.engine.TrackStarting = 1; // Stop pressed during the start
  h.RunTo(5);
  EXPECT_TRUE(h.window.log.empty());
}

TEST(EngineTick, PendingAdvanceWaitsForTheVoicesAndTheInterludeStem) {
  struct Case {
    bool voice;
    uint8_t silent;
    bool advanced;
    bool scriptCalled;
  };
  const Case cases[] = {
      {false, 1, true, false},
      {false, 0, false, true},
      {true, 0, false, true},
      {true, 1, false, false},
  };
  for (const Case& c : cases) {
    StemSlot slot; // outlives the voices that report to it
    EngineHarness h;
    if (c.voice)
      StartHeldVoice(h, slot);
    h.window.currentTrack = 1; // would be relabelled without the pending advance
    h.window.advancePending = 1;
    h.engine.SilentInterlude = c.silent;
    bool called = false;
    h.engine.CurrentScript = [&] { called = true; };
    h.RunTo(1);
    const auto advances = std::count(h.window.log.begin(), h.window.log.end(), "advance");
    EXPECT_EQ(advances, c.advanced ? 1 : 0) << "voice " << c.voice << " silent " << int{c.silent};
    EXPECT_EQ(h.window.advancePending, c.advanced ? 0 : 1);
    EXPECT_EQ(called, c.scriptCalled);
    EXPECT_EQ(h.window.currentTrack, 1);
  }
}

} // namespace
} // namespace orvalis::testing
