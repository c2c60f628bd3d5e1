#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "EngineHarness.h"
#include "RandomDraws.h"

namespace orvalis::testing {
namespace {

// The seed after which RandomBelow(range) next gives `value`, found along the run's fixed
// sequence.
uint32_t SeedBefore(uint32_t range, uint32_t value) {
  EngineHarness reference;
  for (;;) {
    const uint32_t seed = reference.engine.RandomSeed;
    if (reference.engine.RandomBelow(range) == value)
      return seed;
  }
}

// Stems are added before the first voice: a folder is listed once, on first use.
TVoice* Loop(EngineHarness& h, StemSlot& slot, const std::string& name, uint16_t hold) {
  slot.Request();
  PlayLoop(h.engine, name, slot, 50, 0, hold, 90);
  return slot.Voice();
}

// At the end of a section every voice fades over 600 ticks from where it is, also one in
// its own fade-out, except a voice that was already given a FadeOutOnce.
TEST(SwitchSection, EndOfSectionFadesEveryVoiceOnce) {
  StemSlot holding;
  StemSlot ownFade;
  StemSlot faded;
  EngineHarness h;
  for (const char* name : {"SWIT_hold", "SWIT_fade", "SWIT_once"})
    h.AddStem(name, 60);
  TVoice* a = Loop(h, holding, "SWIT_hold", HoldForever);
  TVoice* b = Loop(h, ownFade, "SWIT_fade", 0);
  TVoice* c = Loop(h, faded, "SWIT_once", HoldForever);
  h.MixBlock();
  h.RunTo(4);
  ASSERT_EQ(b->State, vsFadingOut);
  c->FadeOutOnce(30);
  h.RunTo(10);
  const int32_t cLeft = c->Countdown;

  SwitchSection(h.engine);
  EXPECT_EQ(a->Countdown, 600);
  EXPECT_EQ(b->Countdown, 600);
  EXPECT_EQ(c->Countdown, cLeft);
  EXPECT_EQ(h.engine.SectionPhase, 1);
  EXPECT_EQ(h.engine.SectionCountdown, 200);
  EXPECT_EQ(h.engine.SilentInterlude, 1);
  EXPECT_EQ(h.window.advancePending, 0);
  EXPECT_EQ(h.events.log.back(), "section 1 200");
  const auto fades = std::count_if(h.events.log.begin(), h.events.log.end(), [](const auto& e) {
    return e.starts_with("fade ") && e.ends_with(" 600");
  });
  EXPECT_EQ(fades, 2);
}

// Only a track with interlude stems draws whether its interlude plays one: three in ten,
// draws 0 .. 2.
TEST(SwitchSection, InterludeStemIsDrawnOnlyForATrackWithInterludeStems) {
  struct Case {
    uint16_t kind;
    uint32_t draw;
    uint8_t silent;
  };
  const Case cases[] = {{0, 2, 1}, {0, 0, 1}, {3, 2, 0}, {3, 3, 1}, {1, 0, 0}, {2, 9, 1}};
  for (const Case& c : cases) {
    EngineHarness h;
    const uint32_t seed = SeedBefore(10, c.draw);
    h.engine.RandomSeed = seed;
    h.engine.InterludeKind = c.kind;
    SwitchSection(h.engine);
    EXPECT_EQ(h.engine.SilentInterlude, c.silent) << "kind " << c.kind << " draw " << c.draw;
    EXPECT_EQ(h.engine.RandomSeed, c.kind != 0 ? NextSeed(seed) : seed);
    EXPECT_EQ(h.engine.InterludeKind, 0);
  }
}

// With Auto advance the section ends through AdvancePending, and the countdown stays 720.
TEST(SwitchSection, AutoAdvanceAsksForTheNextTrack) {
  StemSlot slot;
  EngineHarness h;
  h.AddStem("AUTO_pad", 60);
  TVoice* voice = Loop(h, slot, "AUTO_pad", HoldForever);
  h.engine.AutoAdvance = 1;
  SwitchSection(h.engine);
  EXPECT_EQ(h.window.advancePending, 1);
  EXPECT_EQ(h.engine.SectionCountdown, 720);
  EXPECT_EQ(voice->Countdown, 600);
  EXPECT_EQ(h.events.log.back(), "section 1 720");
}

// The end of an interlude (or the first switch after Play) starts a section and fades
// nothing, whatever the interlude kind.
TEST(SwitchSection, StartOfSectionFadesNothing) {
  StemSlot slot;
  EngineHarness h;
  h.AddStem("SECT_pad", 60);
  TVoice* voice = Loop(h, slot, "SECT_pad", HoldForever);
  h.engine.SectionPhase = 1;
  h.engine.SilentInterlude = 0;
  h.engine.InterludeKind = 3;
  h.engine.AutoAdvance = 1;
  SwitchSection(h.engine);
  EXPECT_EQ(h.engine.SectionPhase, 0);
  EXPECT_EQ(h.engine.SectionCountdown, 720);
  EXPECT_EQ(h.engine.SilentInterlude, 1);
  EXPECT_EQ(h.engine.InterludeKind, 0);
  EXPECT_EQ(h.engine.RandomSeed, 0u);
  EXPECT_EQ(h.window.advancePending, 0);
  EXPECT_EQ(voice->State, vsFadingIn);
  EXPECT_FALSE(voice->FadeOutRequested);
  EXPECT_EQ(h.events.log.back(), "section 0 720");
}

TEST(PlayInterlude, KindZeroCallsNoPickerAndStartsNothing) {
  EngineHarness h;
  h.AddStem("HOLO_D1", 1);
  h.engine.SectionPhase = 1;
  h.engine.SilentInterlude = 0;
  h.engine.CurrentScript = [&] { PlayInterlude(h.engine); };
  h.RunTo(2000);
  const InterludeStems& s = h.engine.Interlude;
  for (const TStemPicker* p : {&s.PickerV, &s.PickerB, &s.PickerD})
    EXPECT_EQ(p->State, psFresh);
  EXPECT_EQ(h.engine.RandomSeed, 0u);
  EXPECT_TRUE(h.events.log.empty());
  EXPECT_EQ(h.engine.SilentInterlude, 0);
}

// A theme module sets InterludeKind on every call and plays the interlude while it is not
// silent: one HOLO_D stem starts at 50 after a delay of 300 .. 600 ticks, and no second
// one follows in that interlude.
TEST(PlayInterlude, InterludePlaysOneStemOfItsSet) {
  EngineHarness h;
  for (const char* name : InterludeNamesD)
    h.AddStem(name, 1);
  h.engine.SectionPhase = 1;
  h.engine.SilentInterlude = 0;
  int64_t startFrame = -1;
  h.engine.CurrentScript = [&] {
    h.engine.InterludeKind = 3;
    if (h.engine.SilentInterlude != 0)
      return;
    PlayInterlude(h.engine);
    if (h.engine.SilentInterlude != 0)
      startFrame = h.frame;
  };
  h.RunTo(6000);
  const auto starts = std::count_if(h.events.log.begin(), h.events.log.end(),
                                    [](const auto& e) { return e.starts_with("once "); });
  EXPECT_EQ(starts, 1);
  ASSERT_FALSE(h.events.log.empty());
  EXPECT_TRUE(h.events.log.front() == "once HOLO_D1 50" ||
              h.events.log.front() == "once HOLO_D2 50");
  // The delay is drawn in frame 1 and runs one tick on every even frame from frame 2.
  EXPECT_GE(startFrame, 2 * 300);
  EXPECT_LE(startFrame, 2 * 600);
}

} // namespace
} // namespace orvalis::testing
