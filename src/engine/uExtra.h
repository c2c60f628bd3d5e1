#pragma once

// uExtra: what the scripts call: the stem pickers, PlayOnce and PlayLoop, and the section
// switch and interludes (SwitchSection, PlayInterlude).

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "engine/StemSlot.h"

namespace orvalis {

class Engine;

enum TPickerState : uint16_t {
  psFresh = 0,   // never used
  psWaiting = 1, // counting down its delay
  psFired = 2,   // has requested a stem
};

// The picker of one stem group. Scripts read State and Index of some pickers.
struct TStemPicker {
  int32_t Countdown = 0;
  uint16_t State = psFresh;
  uint16_t Index = 0;
};

// Each picker call: while the group is silent, wait a delay drawn from minDelay .. maxDelay
// ticks, then request one stem of the group (slots holds the group's cells, in order). The
// results of the call are left in Engine::PickerFired and Engine::PickerWrapped.
void PickInOrder(Engine& engine, TStemPicker& picker, std::span<StemSlot> slots, uint16_t minDelay,
                 uint16_t maxDelay);
void PickAtRandom(Engine& engine, TStemPicker& picker, std::span<StemSlot> slots, uint16_t minDelay,
                  uint16_t maxDelay);
// As above, but firing only in a call where `gate` (another stem's slot) reads gateBase or
// gateBase + 1: with base 2, when that stem is being requested or its loop just came round.
void PickInOrderGated(Engine& engine, TStemPicker& picker, std::span<StemSlot> slots,
                      uint16_t minDelay, uint16_t maxDelay, const StemSlot& gate,
                      uint32_t gateBase);
void PickAtRandomGated(Engine& engine, TStemPicker& picker, std::span<StemSlot> slots,
                       uint16_t minDelay, uint16_t maxDelay, const StemSlot& gate,
                       uint32_t gateBase);

// Start the stem when its slot holds a request; otherwise nothing.
void PlayOnce(Engine& engine, const std::string& name, StemSlot& slot, uint8_t volume);
void PlayLoop(Engine& engine, const std::string& name, StemSlot& slot, uint8_t volume,
              uint16_t fadeIn, uint16_t hold, uint16_t fadeOut);

// The interlude's own stems, three sets of which one plays (InterludeKind 1, 2, 3).
struct InterludeStems {
  std::array<StemSlot, 4> V;
  std::array<StemSlot, 3> B;
  std::array<StemSlot, 2> D;
  TStemPicker PickerV;
  TStemPicker PickerB;
  TStemPicker PickerD;
};
extern const std::array<const char*, 4> InterludeNamesV;
// Every interlude stem plays once at this volume.
constexpr uint8_t InterludeVolume = 50;
extern const std::array<const char*, 3> InterludeNamesB;
extern const std::array<const char*, 2> InterludeNamesD;

// The section switch's figures: a section lasts 720 s and an interlude 200 s; at a
// section's end every voice fades over 600 ticks (20 s), and three interludes in ten that
// have a set of stems play one, picked after 300 to 600 ticks.
constexpr uint16_t kSectionSeconds = 720;
constexpr uint16_t kInterludeSeconds = 200;
constexpr uint16_t kSectionFadeOutTicks = 600;
constexpr uint32_t kInterludeStemsInTen = 3;
constexpr uint16_t kInterludeMinDelay = 300;
constexpr uint16_t kInterludeMaxDelay = 600;

// Ends a section (fading every voice over kSectionFadeOutTicks into an interlude, or asking
// for an advance) or ends an interlude; reports the switch to the engine's event sink.
void SwitchSection(Engine& engine);
// Starts at most one stem of the set InterludeKind names, after its picker's delay.
void PlayInterlude(Engine& engine);

// True when a gate reading `value` opens for `gateBase`: the values base and base + 1 of
// the range 0 .. 255.
bool GatePasses(uint32_t value, uint32_t gateBase);

} // namespace orvalis
