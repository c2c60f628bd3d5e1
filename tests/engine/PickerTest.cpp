#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "EngineHarness.h"
#include "RandomDraws.h"

namespace orvalis::testing {
namespace {

// The index of the one slot of the group that holds a request, or -1.
int Requested(std::span<const StemSlot> slots) {
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].IsRequested())
      return static_cast<int>(i);
  return -1;
}

TEST(Picker, DrawnDelaysCoverTheirWholeRange) {
  std::array<StemSlot, 1> slots;
  EngineHarness h;
  TStemPicker picker;
  int32_t lowest = 100000;
  int32_t highest = -1;
  for (int i = 0; i < 5000; ++i) {
    picker.State = psFired;
    PickInOrder(h.engine, picker, slots, 300, 600);
    ASSERT_EQ(picker.State, psWaiting);
    ASSERT_EQ(h.engine.PickerFired, 0);
    lowest = std::min(lowest, picker.Countdown);
    highest = std::max(highest, picker.Countdown);
  }
  EXPECT_EQ(lowest, 300);
  EXPECT_EQ(highest, 600);
}

// Leaving a non-waiting state a picker draws its delay, and then, only when fresh and
// random, its first stem.
TEST(Picker, DrawsTheDelayBeforeTheFirstStem) {
  struct Case {
    bool random;
    uint16_t state;
    int draws;
  };
  const Case cases[] = {
      {false, psFresh, 1}, {true, psFresh, 2}, {false, psFired, 1}, {true, psFired, 1}};
  for (const Case& c : cases) {
    std::array<StemSlot, 3> slots;
    EngineHarness h;
    EngineHarness reference;
    TStemPicker picker;
    picker.State = c.state;
    picker.Index = 1;
    if (c.random)
      PickAtRandom(h.engine, picker, slots, 0, 600);
    else
      PickInOrder(h.engine, picker, slots, 0, 600);
    EXPECT_EQ(picker.Countdown, static_cast<int32_t>(reference.engine.RandomBelow(601)));
    const uint16_t index = c.draws == 2 ? static_cast<uint16_t>(reference.engine.RandomBelow(3))
                           : c.state == psFresh ? uint16_t{0}
                                                : uint16_t{1};
    EXPECT_EQ(picker.Index, index) << "random " << c.random << " state " << c.state;
    EXPECT_EQ(h.engine.RandomSeed, reference.engine.RandomSeed);
    EXPECT_EQ(picker.State, psWaiting);
  }
}

// An in-order group of four requests 0, 1, 2, 3, 0, ...; only the call that requests stem
// 3 leaves PickerWrapped set, also calls that return early clear it.
TEST(Picker, InOrderGroupWrapsOnTheCallThatRequestsItsLastStem) {
  std::array<StemSlot, 4> slots;
  EngineHarness h;
  TStemPicker picker;
  std::vector<int> fired;
  for (int call = 0; call < 26; ++call) { // a draw and a firing for each stem
    h.engine.PickerWrapped = 1;
    PickInOrder(h.engine, picker, slots, 0, 0);
    const int index = Requested(slots);
    ASSERT_EQ(h.engine.PickerFired, index >= 0 ? 1 : 0);
    ASSERT_EQ(h.engine.PickerWrapped, index == 3 ? 1 : 0) << "call " << call;
    if (index < 0)
      continue;
    fired.push_back(index);
    h.engine.PickerWrapped = 1;
    PickInOrder(h.engine, picker, slots, 0, 0); // the group sounds
    ASSERT_EQ(h.engine.PickerWrapped, 0);
    slots[static_cast<size_t>(index)].SetIdle();
  }
  EXPECT_EQ(fired, (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0}));
}

TEST(Picker, RandomGroupNeverRepeatsAStem) {
  std::array<StemSlot, 3> slots;
  EngineHarness h;
  TStemPicker picker;
  std::vector<int> fired;
  while (fired.size() < 300) {
    PickAtRandom(h.engine, picker, slots, 0, 0);
    const int index = Requested(slots);
    if (index < 0)
      continue;
    ASSERT_TRUE(fired.empty() || fired.back() != index) << "fire " << fired.size();
    fired.push_back(index);
    slots[static_cast<size_t>(index)].SetIdle();
  }
  EXPECT_EQ(std::set<int>(fired.begin(), fired.end()).size(), 3u);
}

// A random group of one fires its only stem every time, still drawing its next stem once.
TEST(Picker, RandomGroupOfOneFiresItsStemAndDrawsOnce) {
  std::array<StemSlot, 1> slots;
  EngineHarness h;
  TStemPicker picker;
  for (int fire = 0; fire < 5; ++fire) {
    PickAtRandom(h.engine, picker, slots, 0, 0); // draws the delay
    const uint32_t seed = h.engine.RandomSeed;
    PickAtRandom(h.engine, picker, slots, 0, 0);
    ASSERT_TRUE(slots[0].IsRequested());
    EXPECT_EQ(h.engine.RandomSeed, NextSeed(seed));
    slots[0].SetIdle();
  }
}

// While any slot of the group holds 2, 3 or a voice, a call changes nothing at all.
TEST(Picker, BusyGroupNeitherCountsDownNorFiresNorDraws) {
  struct PickerStart {
    uint16_t state;
    int32_t countdown;
  };
  for (const int busy : {2, 3, 4}) {
    for (const PickerStart start : {PickerStart{psFresh, 0}, PickerStart{psWaiting, 5},
                                    PickerStart{psWaiting, 0}, PickerStart{psFired, 0}}) {
      std::array<StemSlot, 2> slots;
      StemSlot voiceSlot;
      EngineHarness h;
      if (busy == 2)
        slots[1].Request();
      else if (busy == 3)
        slots[1].SetLoopPassed();
      else
        slots[1].SetVoice(h.engine.CreateVoice("BUSY_pad", voiceSlot));
      const uint32_t gateValue = slots[1].GateValue();
      h.engine.TickDelta = 3;
      TStemPicker picker;
      picker.State = start.state;
      picker.Countdown = start.countdown;
      picker.Index = 1;
      StemSlot gate;
      gate.Request();
      PickInOrder(h.engine, picker, slots, 0, 0);
      PickAtRandom(h.engine, picker, slots, 0, 0);
      PickInOrderGated(h.engine, picker, slots, 0, 0, gate, 2);
      PickAtRandomGated(h.engine, picker, slots, 0, 0, gate, 2);
      EXPECT_EQ(picker.State, start.state);
      EXPECT_EQ(picker.Countdown, start.countdown);
      EXPECT_EQ(picker.Index, 1);
      EXPECT_EQ(h.engine.RandomSeed, 0u);
      EXPECT_EQ(h.engine.PickerFired, 0);
      EXPECT_TRUE(slots[0].IsIdle());
      EXPECT_EQ(slots[1].GateValue(), gateValue);
    }
  }
}

// A gated picker whose delay has run out waits, without drawing again, for a call in which
// the gating slot reads 2 or 3; a voice in it never opens the gate.
TEST(Picker, GateOpensOnlyOnARequestOrALoopPass) {
  struct Case {
    int gate; // 0, 2, 3, or 4 for a voice
    bool fires;
  };
  for (const Case c : {Case{0, false}, Case{2, true}, Case{3, true}, Case{4, false}}) {
    for (const bool random : {false, true}) {
      std::array<StemSlot, 2> slots;
      StemSlot gate;
      StemSlot voiceSlot;
      EngineHarness h;
      TStemPicker picker;
      const auto pick = [&] {
        if (random)
          PickAtRandomGated(h.engine, picker, slots, 0, 0, gate, 2);
        else
          PickInOrderGated(h.engine, picker, slots, 0, 0, gate, 2);
      };
      pick(); // draws the delay of 0
      const uint32_t seed = h.engine.RandomSeed;
      pick(); // the gate reads 0
      ASSERT_EQ(h.engine.PickerFired, 0);
      if (c.gate == 2)
        gate.Request();
      else if (c.gate == 3)
        gate.SetLoopPassed();
      else if (c.gate == 4)
        gate.SetVoice(h.engine.CreateVoice("GATE_pad", voiceSlot));
      pick();
      EXPECT_EQ(h.engine.PickerFired, c.fires ? 1 : 0) << "gate " << c.gate;
      EXPECT_EQ(Requested(slots) >= 0, c.fires);
      if (!c.fires) {
        EXPECT_EQ(h.engine.RandomSeed, seed);
      }
    }
  }
}

TEST(Picker, GateCountsTheDelayFirst) {
  std::array<StemSlot, 1> slots;
  EngineHarness h;
  StemSlot gate;
  gate.Request();
  TStemPicker picker;
  PickInOrderGated(h.engine, picker, slots, 2, 2, gate, 2);
  h.engine.TickDelta = 1;
  PickInOrderGated(h.engine, picker, slots, 2, 2, gate, 2);
  EXPECT_EQ(h.engine.PickerFired, 0);
  PickInOrderGated(h.engine, picker, slots, 2, 2, gate, 2);
  EXPECT_EQ(h.engine.PickerFired, 1);
}

TEST(Picker, GatePassesOnItsBaseAndTheValueAbove) {
  struct Case {
    uint32_t value;
    uint32_t base;
    bool passes;
  };
  const Case cases[] = {
      {2, 2, true},      {3, 2, true},           {1, 2, false},    {4, 2, false},
      {0, 2, false},     {0xFFFFFFFF, 2, false}, {255, 254, true}, {255, 255, true},
      {256, 255, false}, {0, 255, false},        {2, 0x102, true}, {0x102, 0x102, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GatePasses(c.value, c.base), c.passes) << c.value << " " << c.base;
}

// With a delay range of 0 .. 0 the call after the draw fires, even on a TickDelta of 0;
// a longer delay runs down by TickDelta and fires when it is used up.
TEST(Picker, DelayRunsDownByTickDelta) {
  struct Case {
    uint16_t delay;
    uint16_t tickDelta;
    int callsToFire; // after the drawing call
  };
  for (const Case c : {Case{0, 0, 1}, Case{5, 2, 3}, Case{5, 10, 1}, Case{4, 1, 4}}) {
    std::array<StemSlot, 2> slots;
    EngineHarness h;
    TStemPicker picker;
    h.engine.TickDelta = c.tickDelta;
    PickInOrder(h.engine, picker, slots, c.delay, c.delay);
    ASSERT_EQ(picker.Countdown, c.delay);
    int calls = 0;
    do {
      ++calls;
      PickInOrder(h.engine, picker, slots, c.delay, c.delay);
    } while (h.engine.PickerFired == 0 && calls < 100);
    EXPECT_EQ(calls, c.callsToFire) << "delay " << c.delay << " delta " << c.tickDelta;
    EXPECT_TRUE(slots[0].IsRequested());
    EXPECT_EQ(picker.State, psFired);
  }
}

// The play helpers start a stem only when its slot holds a request.
TEST(PlayHelpers, StartNothingUnlessTheSlotHoldsARequest) {
  for (const int held : {0, 3, 4}) {
    for (const bool looped : {false, true}) {
      StemSlot slot;
      StemSlot otherSlot;
      EngineHarness h;
      h.AddStem("HELP_pad", 60);
      TVoice* other = h.engine.CreateVoice("HELP_pad", otherSlot);
      if (held == 3)
        slot.SetLoopPassed();
      else if (held == 4)
        slot.SetVoice(other);
      const uint32_t before = slot.GateValue();
      if (looped)
        PlayLoop(h.engine, "HELP_pad", slot, 50, 0, 100, 30);
      else
        PlayOnce(h.engine, "HELP_pad", slot, 50);
      EXPECT_EQ(h.engine.ActiveVoices.size(), 1u) << "slot " << held;
      EXPECT_EQ(h.audio.OpenStreams(), 0u);
      EXPECT_EQ(slot.GateValue(), before);
      EXPECT_EQ(slot.Voice(), held == 4 ? other : nullptr);
    }
  }
}

} // namespace
} // namespace orvalis::testing
