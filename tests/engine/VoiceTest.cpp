#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "EngineHarness.h"
#include "StemFolder.h"
#include "platform/Text.h"

namespace orvalis::testing {
namespace {

// Slots are declared before the harness in every test: they outlive the voices.

TVoice* Loop(EngineHarness& h, StemSlot& slot, const std::string& name, uint8_t volume,
             uint16_t fadeIn, uint16_t hold, uint16_t fadeOut) {
  slot.Request();
  PlayLoop(h.engine, name, slot, volume, fadeIn, hold, fadeOut);
  return slot.Voice();
}

TVoice* Once(EngineHarness& h, StemSlot& slot, const std::string& name, uint8_t volume) {
  slot.Request();
  PlayOnce(h.engine, name, slot, volume);
  return slot.Voice();
}

std::string LastCall(const FakeAudio& audio) {
  return audio.calls.empty() ? "" : audio.calls.back();
}

// Fade-in 90, hold 225 and fade-out 120 ticks, one tick every other frame: the slide takes
// 3000 ms, the fade-out starts 225 ticks after the fade-in's 90 and the voice is released
// 120 ticks later, giving its slot back.
TEST(Voice, EnvelopeRunsForItsExactTickCounts) {
  StemSlot slot;
  EngineHarness h;
  h.AddStem("ENVL_pad", 60);
  TVoice* voice = Loop(h, slot, "ENVL_pad", 40, 90, 225, 120);
  ASSERT_NE(voice, nullptr);
  const StreamHandle stream = voice->Stream;
  EXPECT_EQ(LastCall(h.audio), "play 1 restart");
  EXPECT_EQ(h.audio.calls[h.audio.calls.size() - 2], "slide 1 0.400000 3000");
  h.MixBlock();

  h.RunTo(178);
  EXPECT_LT(h.audio.ChannelGetVolume(stream), 0.4f);
  h.RunTo(179);
  EXPECT_EQ(h.audio.ChannelGetVolume(stream), 0.4f);
  EXPECT_EQ(voice->State, vsFadingIn);
  h.RunTo(180); // 90 ticks
  EXPECT_EQ(voice->State, vsHolding);
  EXPECT_EQ(voice->Countdown, 225);

  h.RunTo(629);
  EXPECT_EQ(voice->State, vsHolding);
  h.RunTo(630); // 225 ticks later
  EXPECT_EQ(voice->State, vsFadingOut);
  EXPECT_EQ(voice->Countdown, 120);
  EXPECT_EQ(LastCall(h.audio), "slide 1 0.000000 4000");
  EXPECT_FALSE(voice->FadeOutRequested);

  h.RunTo(869);
  EXPECT_EQ(slot.Voice(), voice);
  h.RunTo(870); // 120 ticks later
  EXPECT_TRUE(slot.IsIdle());
  EXPECT_TRUE(h.engine.ActiveVoices.empty());
  EXPECT_EQ(h.audio.OpenStreams(), 0u);
}

TEST(Voice, ZeroFadeInHoldsAtTheFirstUpdate) {
  StemSlot slot;
  EngineHarness h;
  h.AddStem("ZERO_pad", 60);
  TVoice* voice = Loop(h, slot, "ZERO_pad", 50, 0, 300, 30);
  EXPECT_EQ(LastCall(h.audio), "play 1 restart");
  EXPECT_EQ(h.audio.ChannelGetVolume(voice->Stream), 0.5f); // a slide of 0 ms
  h.RunTo(1);
  EXPECT_EQ(voice->State, vsHolding);
  EXPECT_EQ(voice->Countdown, 300);
}

// A FadeOutOnce replaces the fade a voice started by itself; a second one changes nothing.
TEST(Voice, FadeOutOnceRestartsAnOwnFadeAndOnlyOnce) {
  StemSlot slot;
  EngineHarness h;
  h.AddStem("FADE_pad", 60);
  TVoice* voice = Loop(h, slot, "FADE_pad", 50, 0, 10, 120);
  h.MixBlock();
  h.RunTo(30);
  ASSERT_EQ(voice->State, vsFadingOut); // its own fade began at frame 20
  voice->FadeOutOnce(600);
  EXPECT_EQ(voice->Countdown, 600);
  EXPECT_EQ(LastCall(h.audio), "slide 1 0.000000 20000");
  h.RunTo(40);
  voice->FadeOutOnce(30);
  EXPECT_EQ(voice->Countdown, 595);
  EXPECT_EQ(LastCall(h.audio), "slide 1 0.000000 20000");

  h.RunTo(1229);
  EXPECT_EQ(slot.Voice(), voice);
  h.RunTo(1230); // 600 ticks after the FadeOutOnce
  EXPECT_TRUE(slot.IsIdle());
}

// A stem of exactly one second passes the end of its file in block 59; frame 60's script
// sees 3, and from frame 61's Update on the slot holds the voice again.
TEST(Voice, LoopPassShowsThreeForOneScriptCall) {
  StemSlot slot;
  EngineHarness h;
  h.AddStem("PASS_pad", 1.0);
  TVoice* voice = Loop(h, slot, "PASS_pad", 50, 0, HoldForever, 30);
  std::vector<int64_t> threes;
  h.engine.CurrentScript = [&] {
    if (slot.IsLoopPassed())
      threes.push_back(h.frame);
    else
      ASSERT_EQ(slot.Voice(), voice) << "frame " << h.frame;
  };
  h.MixBlock();
  h.RunTo(61);
  EXPECT_EQ(voice->State, vsHolding);
  EXPECT_EQ(voice->Countdown, HoldForever); // the endless hold is re-armed
  h.RunTo(130);
  EXPECT_EQ(threes, (std::vector<int64_t>{60, 120}));
}

TEST(Voice, LoopPassLeavesASlotTheScriptOverwrote) {
  StemSlot slot;
  EngineHarness h;
  h.AddStem("OVER_pad", 1.0);
  TVoice* voice = Loop(h, slot, "OVER_pad", 50, 0, HoldForever, 30);
  h.engine.CurrentScript = [&] {
    if (slot.IsLoopPassed())
      slot.Request();
  };
  h.MixBlock();
  h.RunTo(61);
  EXPECT_TRUE(slot.IsRequested());
  EXPECT_EQ(voice->State, vsHolding);
  EXPECT_EQ(h.engine.ActiveVoices.size(), 1u);
}

// Two passes before the first was seen: the voice goes back to the state of before the
// first, never into a loop-pass state.
TEST(Voice, SecondLoopPassBeforeTheFirstWasSeenKeepsTheSavedState) {
  StemSlot slot;
  EngineHarness h;
  h.AddStem("TWIC_pad", 60);
  TVoice* voice = Loop(h, slot, "TWIC_pad", 50, 0, HoldForever, 30);
  h.MixBlock();
  h.RunTo(10);
  h.audio.RaiseNotice(voice->Stream);
  h.audio.RaiseNotice(voice->Stream);
  h.RunTo(11);
  EXPECT_TRUE(slot.IsLoopPassed());
  h.RunTo(12);
  EXPECT_EQ(voice->State, vsHolding);
  EXPECT_EQ(slot.Voice(), voice);
}

// A fade ordered while the loop pass is still being shown (SwitchSection walks every voice)
// waits in the saved state, so the slot still gets the voice back on time.
TEST(Voice, FadeDuringALoopPassStillGivesTheSlotBack) {
  StemSlot slot;
  EngineHarness h;
  h.AddStem("LPFD_pad", 1.0);
  TVoice* voice = Loop(h, slot, "LPFD_pad", 50, 0, HoldForever, 30);
  h.engine.CurrentScript = [&] {
    if (h.frame == 60)
      h.engine.ForEachVoiceDownward([](TVoice& v) { v.FadeOutOnce(100); });
  };
  h.MixBlock();
  h.RunTo(60);
  ASSERT_TRUE(slot.IsLoopPassed());
  h.RunTo(61);
  EXPECT_EQ(slot.Voice(), voice);
  EXPECT_EQ(voice->State, vsFadingOut);
  EXPECT_EQ(voice->Countdown, 100);
  h.RunTo(259);
  EXPECT_EQ(slot.Voice(), voice);
  h.RunTo(260); // 100 ticks after the fade was ordered
  EXPECT_TRUE(slot.IsIdle());
}

// The end notice of block 59 is applied first thing in frame 60, whose Update releases
// the voice before the script runs; not a frame earlier.
TEST(Voice, OnceVoiceEndsAtTheUpdateAfterItsEndNotice) {
  StemSlot slot;
  EngineHarness h;
  h.AddStem("ONCE_hit", 1.0);
  TVoice* voice = Once(h, slot, "ONCE_hit", 70);
  EXPECT_EQ(LastCall(h.audio), "play 1 restart");
  EXPECT_EQ(h.audio.calls[h.audio.calls.size() - 2], "volume 1 0.700000");
  bool idleInScript = false;
  h.engine.CurrentScript = [&] { idleInScript = slot.IsIdle(); };
  h.MixBlock();
  h.RunTo(59);
  EXPECT_EQ(slot.Voice(), voice);
  EXPECT_EQ(voice->State, vsHolding);
  h.RunTo(60);
  EXPECT_TRUE(idleInScript);
  EXPECT_TRUE(h.engine.ActiveVoices.empty());
}

// A voice stopped while its end notice waits in the queue: the notice finds no voice and
// touches none of the others.
TEST(Voice, NoticeForAStoppedVoiceIsDropped) {
  StemSlot first;
  StemSlot second;
  EngineHarness h;
  h.AddStem("DROP_hit", 1.0);
  h.AddStem("DROP_pad", 60);
  TVoice* voice = Once(h, first, "DROP_hit", 70);
  h.MixBlock();
  h.RunTo(59); // the notice is queued
  voice->Stop();
  EXPECT_TRUE(first.IsIdle());
  TVoice* other = Once(h, second, "DROP_pad", 70);
  h.RunTo(61);
  EXPECT_EQ(second.Voice(), other);
  EXPECT_EQ(other->State, vsHolding);
}

TEST(Voice, MissingStemGivesTheSlotBackAtOnce) {
  for (const bool looped : {false, true}) {
    StemSlot slot;
    EngineHarness h;
    TVoice* voice =
        looped ? Loop(h, slot, "GONE_pad", 50, 90, 300, 90) : Once(h, slot, "GONE_hit", 50);
    EXPECT_EQ(voice, nullptr);
    EXPECT_TRUE(slot.IsIdle());
    EXPECT_TRUE(h.engine.ActiveVoices.empty());
    EXPECT_EQ(h.audio.calls.size(), 1u); // only the library's initialisation
    EXPECT_EQ(h.events.log,
              (std::vector<std::string>{looped ? "missing GONE_pad" : "missing GONE_hit"}));
  }
}

// A file the library cannot open plays silently: a once-voice holds until somebody ends
// it, a looped voice runs its countdowns and releases itself.
TEST(Voice, UnopenableStemPlaysSilently) {
  StemSlot once;
  StemSlot looped;
  EngineHarness h;
  h.audio.unopenable.insert(h.AddStem("MUTE_hit", 1.0));
  h.audio.unopenable.insert(h.AddStem("MUTE_pad", 1.0));
  TVoice* onceVoice = Once(h, once, "MUTE_hit", 50);
  TVoice* loopVoice = Loop(h, looped, "MUTE_pad", 50, 4, 6, 8);
  EXPECT_EQ(onceVoice->Stream, 0u);
  EXPECT_EQ(loopVoice->Stream, 0u);
  h.MixBlock();
  h.RunTo(35);
  EXPECT_EQ(looped.Voice(), loopVoice);
  h.RunTo(36); // 4 + 6 + 8 ticks
  EXPECT_TRUE(looped.IsIdle());
  h.RunTo(600);
  EXPECT_EQ(once.Voice(), onceVoice);
  EXPECT_EQ(onceVoice->State, vsHolding);
  // Each start is followed at once by the word that its file could not be played.
  EXPECT_EQ(h.events.log, (std::vector<std::string>{"once MUTE_hit 50", "unplayable MUTE_hit",
                                                    "loop MUTE_pad 50 4 6 8", "unplayable MUTE_pad",
                                                    "fade MUTE_pad 8", "release MUTE_pad"}));
}

// Paused 30 ticks into a 90-tick fade-in, the voice comes back at the volume it had and
// slides on to its target over the 60 ticks that were left.
TEST(Voice, PauseInAFadeInResumesFromThePausedVolume) {
  StemSlot slot;
  EngineHarness h;
  h.AddStem("PAUS_pad", 60);
  TVoice* voice = Loop(h, slot, "PAUS_pad", 60, 90, 600, 30);
  const StreamHandle stream = voice->Stream;
  h.MixBlock();
  h.RunTo(60);
  ASSERT_EQ(voice->Countdown, 60);
  const float before = h.audio.ChannelGetVolume(stream);
  EXPECT_GT(before, 0.0f);
  EXPECT_LT(before, 0.6f);

  h.engine.ForEachVoiceDownward([](TVoice& v) { v.Pause(); });
  EXPECT_EQ(voice->PausedVolume, before);
  for (int i = 0; i < 100; ++i)
    h.MixBlock(); // the mixer goes on; the paused stream does not
  h.SkipTime(600'000'000'000);
  h.engine.ResumeClock();
  h.engine.ForEachVoiceDownward([](TVoice& v) { v.Resume(); });

  EXPECT_EQ(h.audio.ChannelGetVolume(stream), before);
  const std::vector<std::string> tail(h.audio.calls.end() - 3, h.audio.calls.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"volume 1 " + std::to_string(before), "play 1 resume",
                                            "slide 1 0.600000 2000"}));
  EXPECT_FALSE(voice->PausedInSlide);
  h.RunFrames(120); // 60 ticks
  EXPECT_EQ(voice->State, vsHolding);
}

// A slide that outlived its ticks has no time left when resumed: its target holds at once.
TEST(Voice, ResumeWithNoTicksLeftSetsTheTargetAtOnce) {
  StemSlot slot;
  EngineHarness h;
  h.AddStem("LATE_pad", 60);
  TVoice* voice = Loop(h, slot, "LATE_pad", 60, 90, 600, 30);
  h.MixBlock();
  h.RunTo(10);
  voice->Pause();
  ASSERT_TRUE(voice->PausedInSlide);
  voice->Countdown = 0;
  voice->Resume();
  EXPECT_EQ(LastCall(h.audio), "volume 1 0.600000");
  EXPECT_FALSE(h.audio.ChannelIsSliding(voice->Stream));
}

// A voice that already holds while the library still slides (its slide outlived the
// fade-in's ticks) reaches its volume at once on resume, not over the hold's length.
TEST(Voice, ResumeOfAHoldingVoiceDoesNotSlideOverItsHold) {
  StemSlot slot;
  EngineHarness h;
  h.AddStem("HOLD_pad", 60);
  TVoice* voice = Loop(h, slot, "HOLD_pad", 60, 0, HoldForever, 30);
  h.MixBlock();
  h.RunTo(2);
  ASSERT_EQ(voice->State, vsHolding);
  h.audio.ChannelSlideVolume(voice->Stream, 0.6f, 500); // still sliding
  voice->Pause();
  ASSERT_TRUE(voice->PausedInSlide);
  voice->Resume();
  EXPECT_EQ(LastCall(h.audio), "volume 1 0.600000");
}

TEST(Voice, EventsComeInTheOrderOfTheVoicesLives) {
  StemSlot loop;
  StemSlot once;
  StemSlot gone;
  EngineHarness h;
  h.AddStem("EVNT_pad", 60);
  h.AddStem("EVNT_hit", 0.5);
  Loop(h, loop, "EVNT_pad", 40, 0, 2, 4);
  Once(h, once, "EVNT_hit", 70);
  Once(h, gone, "EVNT_gone", 30);
  h.MixBlock();
  h.RunTo(4);
  EXPECT_EQ(h.events.log.back(), "fade EVNT_pad 4");
  h.RunTo(40);
  EXPECT_EQ(h.events.log, (std::vector<std::string>{
                              "loop EVNT_pad 40 0 2 4", "once EVNT_hit 70", "missing EVNT_gone",
                              "fade EVNT_pad 4",
                              "release EVNT_pad", // frame 12
                              "release EVNT_hit", // frame 30
                          }));
}

// A stem is looked for under DataFolder in the sub-folder of its first four characters, as
// named, then with ".mp3", then with ".wav", each without regard to case.
TEST(StemLookup, ResolvesTheStemsFile) {
  struct Case {
    std::string name;
    std::vector<std::string> files; // below DataFolder
    std::string found;              // below DataFolder; empty when missing
  };
  const Case cases[] = {
      {"LEIS_SAAV2_pad",
       {"LEIS/LEIS_SAAV2_pad", "LEIS/LEIS_SAAV2_pad.mp3", "LEIS/LEIS_SAAV2_pad.wav"},
       "LEIS/LEIS_SAAV2_pad"},
      {"LEIS_SAAV2_pad",
       {"LEIS/LEIS_SAAV2_pad.wav", "LEIS/LEIS_SAAV2_pad.mp3"},
       "LEIS/LEIS_SAAV2_pad.mp3"},
      {"LEIS_SAAV2_pad", {"LEIS/LEIS_SAAV2_pad.wav"}, "LEIS/LEIS_SAAV2_pad.wav"},
      {"LEIS_SAAV2_pad", {"leis/leis_saav2_PAD.MP3"}, "leis/leis_saav2_PAD.MP3"},
      {"LEIS_SAAV2_pad",
       {"LEIS/leis_saav2_pad.mp3", "LEIS/LEIS_SAAV2_pad.mp3"},
       "LEIS/LEIS_SAAV2_pad.mp3"},
      {"AB", {"AB/AB.wav"}, "AB/AB.wav"},
      {"LEIS_SAAV2_pad", {"LEIS_SAAV2_pad.mp3", "LEIS/LEIS_SAAV2_pad.ogg"}, ""},
  };
  for (const Case& c : cases) {
    // Such a pair of names cannot exist on a file system that ignores case (Windows).
    if (FileNamesIgnoreCase() && c.files.size() == 2 && SameIgnoringCase(c.files[0], c.files[1]))
      continue;
    StemSlot slot;
    EngineHarness h;
    for (const std::string& file : c.files)
      h.folder.AddFile(file);
    TVoice* voice = h.engine.CreateVoice(c.name, slot);
    EXPECT_EQ(voice->Found, !c.found.empty()) << c.found;
    EXPECT_EQ(voice->Path, h.folder.Path() + (c.found.empty() ? "LEIS/" + c.name : c.found));
    h.engine.DestroyVoice(voice);
  }
}

TEST(StemLookup, NamesThatWouldLeaveTheDataFolderAreNeverFound) {
  StemSlot slot;
  EngineHarness h;
  h.folder.AddFile("secret.mp3");
  h.folder.AddFile("M3DATA/LEIS/LEIS_pad.mp3");
  h.engine.DataFolder = h.folder.Path() + "M3DATA/";
  ASSERT_TRUE(std::filesystem::exists(h.engine.DataFolder + "LEIS/../../secret.mp3"));
  const std::vector<std::string> names = {"LEIS/../../secret",
                                          "../secret",
                                          "..",
                                          "LEIS\\..\\..\\secret",
                                          std::string("LEIS\0/", 6) + "../../secret",
                                          ""};
  for (const std::string& name : names) {
    TVoice* voice = h.engine.CreateVoice(name, slot);
    EXPECT_FALSE(voice->Found) << name;
    h.engine.DestroyVoice(voice);
  }
}

} // namespace
} // namespace orvalis::testing
