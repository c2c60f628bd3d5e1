/*
 * Moves stems through their slots and sections through their phases. A picker, called again and
 * again, counts down and marks an idle slot as requested; PlayOnce or PlayLoop then turns that
 * request into a voice, whose destruction makes the slot idle again. SwitchSection sets the phase,
 * countdown and advance state that the engine's tick acts on.
 */
#include "engine/uExtra.h"

#include <algorithm>

#include "engine/uVariables.h"

namespace orvalis {

namespace {

enum class Order { InOrder, AtRandom };

void Pick(Engine& engine, TStemPicker& picker, std::span<StemSlot> slots, uint16_t minDelay,
          uint16_t maxDelay, Order order, const StemSlot* gate, uint32_t gateBase) {
  // Cleared before the early returns, so both flags describe only the latest picker call; read
  // them before calling another picker.
  engine.PickerFired = 0;
  engine.PickerWrapped = 0;
  const auto count = static_cast<uint16_t>(slots.size());
  if (count == 0)
    return;
  // The delay is silence between stems: it does not run while the group sounds.
  if (std::any_of(slots.begin(), slots.end(), [](const StemSlot& s) { return !s.IsIdle(); }))
    return;

  if (picker.State != psWaiting) {
    // Both ends are included: 300 and 600 give 300 + RandomBelow(301). maxDelay must not be below
    // minDelay, since the subtraction is unsigned.
    picker.Countdown =
        static_cast<int32_t>(minDelay + engine.RandomBelow(uint32_t{maxDelay} - minDelay + 1u));
    // After a firing, Index already names the next stem, so only a fresh picker chooses one here.
    if (picker.State == psFresh)
      picker.Index = order == Order::InOrder ? 0 : static_cast<uint16_t>(engine.RandomBelow(count));
    picker.State = psWaiting;
    return;
  }

  // Capped at what is left, so 5 ticks less a delta of 8 gives 0, not -3.
  picker.Countdown -= std::min<int32_t>(engine.TickDelta, picker.Countdown);
  if (picker.Countdown > 0)
    return;
  // A closed gate leaves the picker waiting at 0, so it tries again on each call; an opening
  // during the delay is not remembered.
  if (gate && !GatePasses(gate->GateValue(), gateBase))
    return;

  // A picker always serves the same group, so Index is below count; a caller that broke
  // that rule starts the group over rather than writing past it.
  if (picker.Index >= count)
    picker.Index = 0;
  slots[picker.Index].Request();
  engine.PickerFired = 1;

  if (order == Order::InOrder) {
    picker.Index = static_cast<uint16_t>(picker.Index + 1);
    // The wrap is reported in the call that requests the last stem, not when that stem ends.
    if (picker.Index == count) {
      picker.Index = 0;
      engine.PickerWrapped = 1;
    }
  } else {
    uint32_t next = 0;
    // Redraws until the stem differs from the one just requested; a group of one must be exempt or
    // the loop would never end.
    do {
      next = engine.RandomBelow(count);
    } while (count != 1 && next == picker.Index);
    picker.Index = static_cast<uint16_t>(next);
  }
  picker.State = psFired;
}

} // namespace

const std::array<const char*, 4> InterludeNamesV = {"LEIS_SAAV2_vox1", "LEIS_SAAV2_vox2",
                                                    "LEIS_SAAV2_vox3", "LEIS_SAAV2_vox4"};
const std::array<const char*, 3> InterludeNamesB = {"HOLO_B1", "HOLO_B2", "HOLO_B3"};
const std::array<const char*, 2> InterludeNamesD = {"HOLO_D1", "HOLO_D2"};

void SwitchSection(Engine& engine) {
  engine.SectionPhase = static_cast<uint16_t>(engine.SectionPhase ^ 1u);
  engine.SectionCountdown = kSectionSeconds;
  engine.SilentInterlude = 1;
  if (engine.SectionPhase == 1) {
    engine.ForEachVoiceDownward([](TVoice& voice) { voice.FadeOutOnce(kSectionFadeOutTicks); });
    // A set that is to play clears SilentInterlude, which holds back a pending advance and keeps
    // the script running until PlayInterludeSet starts a stem. InterludeKind is read here, so it
    // may be cleared only afterwards.
    if (engine.InterludeKind != 0 && engine.RandomBelow(10) < kInterludeStemsInTen)
      engine.SilentInterlude = 0;
    // With auto-advance the countdown stays at kSectionSeconds, and the engine advances once no
    // voice is left and SilentInterlude is set.
    if (engine.AutoAdvance != 0)
      engine.Window().SetAdvancePending(1);
    else
      engine.SectionCountdown = kInterludeSeconds;
  }
  engine.InterludeKind = 0;
  ++engine.SectionSwitches;
  engine.Events().SectionSwitched(engine.SectionPhase, engine.SectionCountdown);
}

namespace {

template <size_t N>
void PlayInterludeSet(Engine& engine, uint16_t kind, TStemPicker& picker,
                      std::array<StemSlot, N>& slots, const std::array<const char*, N>& names) {
  if (engine.InterludeKind == kind)
    PickAtRandom(engine, picker, slots, kInterludeMinDelay, kInterludeMaxDelay);
  // Runs whatever the kind, so a request already in a slot is still served.
  for (size_t i = 0; i < N; ++i) {
    if (!slots[i].IsRequested())
      continue;
    PlayOnce(engine, names[i], slots[i], InterludeVolume);
    // Set even if the stem's file is missing, so a pending advance waits only for live voices.
    engine.SilentInterlude = 1;
  }
}

} // namespace

void PlayInterlude(Engine& engine) {
  InterludeStems& s = engine.Interlude;
  PlayInterludeSet(engine, 1, s.PickerV, s.V, InterludeNamesV);
  PlayInterludeSet(engine, 2, s.PickerB, s.B, InterludeNamesB);
  PlayInterludeSet(engine, 3, s.PickerD, s.D, InterludeNamesD);
}

bool GatePasses(uint32_t value, uint32_t gateBase) {
  // Base 2 passes 2 and 3; base 255 passes only 255. The mask keeps the base in one byte, so the
  // value of a slot holding a live voice never matches.
  const uint32_t base = gateBase & 0xFFu;
  return value == base || (base + 1 <= 255u && value == base + 1);
}

void PickInOrder(Engine& engine, TStemPicker& picker, std::span<StemSlot> slots, uint16_t minDelay,
                 uint16_t maxDelay) {
  Pick(engine, picker, slots, minDelay, maxDelay, Order::InOrder, nullptr, 0);
}

void PickAtRandom(Engine& engine, TStemPicker& picker, std::span<StemSlot> slots, uint16_t minDelay,
                  uint16_t maxDelay) {
  Pick(engine, picker, slots, minDelay, maxDelay, Order::AtRandom, nullptr, 0);
}

void PickInOrderGated(Engine& engine, TStemPicker& picker, std::span<StemSlot> slots,
                      uint16_t minDelay, uint16_t maxDelay, const StemSlot& gate,
                      uint32_t gateBase) {
  Pick(engine, picker, slots, minDelay, maxDelay, Order::InOrder, &gate, gateBase);
}

void PickAtRandomGated(Engine& engine, TStemPicker& picker, std::span<StemSlot> slots,
                       uint16_t minDelay, uint16_t maxDelay, const StemSlot& gate,
                       uint32_t gateBase) {
  Pick(engine, picker, slots, minDelay, maxDelay, Order::AtRandom, &gate, gateBase);
}

void PlayOnce(Engine& engine, const std::string& name, StemSlot& slot, uint8_t volume) {
  if (!slot.IsRequested())
    return;
  TVoice* voice = engine.CreateVoice(name, slot);
  // The slot must hold the voice before the start: for a missing file StartOnce idles the slot and
  // destroys the voice, and setting it later would leave a dangling pointer.
  slot.SetVoice(voice);
  voice->StartOnce(volume);
}

void PlayLoop(Engine& engine, const std::string& name, StemSlot& slot, uint8_t volume,
              uint16_t fadeIn, uint16_t hold, uint16_t fadeOut) {
  if (!slot.IsRequested())
    return;
  TVoice* voice = engine.CreateVoice(name, slot);
  // Same order as in PlayOnce; the voice may be gone once StartLooped returns, so do not use it
  // after that.
  slot.SetVoice(voice);
  voice->StartLooped(volume, fadeIn, hold, fadeOut);
}

} // namespace orvalis
