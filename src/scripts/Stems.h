#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/StemSlot.h"
#include "engine/uSoundManager.h"

namespace orvalis {

class Engine;

enum class Play : uint8_t { Once, Loop };

// One row of a script's stem table: how the stem is started when its slot holds a request.
struct Stem {
  const char* name;
  Play play;
  uint8_t volume;
  uint16_t fadeIn = 0;
  uint16_t hold = 0; // HoldForever (written -1 in the tables of the game) lasts for ever
  uint16_t fadeOut = 0;
};

// PlayOnce or PlayLoop with the stem's own constants; nothing unless its slot holds a
// request.
void Start(Engine& engine, const Stem& stem, StemSlot& slot);
// As Start, with a hold drawn by the caller for this start.
void StartWithHold(Engine& engine, const Stem& stem, StemSlot& slot, uint16_t hold);
// Starts every stem of a group whose slot holds a request, in slot order.
void StartRequested(Engine& engine, std::span<const Stem> stems, std::span<StemSlot> slots);
// Keeps a stem running: when its slot is idle, requests it and starts it at once.
void Keep(Engine& engine, const Stem& stem, StemSlot& slot);
// True when any slot of the group is not idle.
bool AnyBusy(std::span<const StemSlot> slots);

// The common prologue of the section scripts: false while the previous track still fades
// out (its countdown runs); once it has, clears TrackStarting and gives true.
bool OldTrackFaded(Engine& engine);

// The window step a script makes when the track it plays changes its identity: the caption
// names row `row`, the list selects it when auto-advance is on, it becomes the current
// track, and (unless `repaint` is false) the window is redrawn at once.
void RelabelTrack(Engine& engine, int32_t row, bool repaint = true);

} // namespace orvalis
