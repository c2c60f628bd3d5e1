/*
 * Turns rows of a stem table into playback calls and holds the prologue and relabel steps that
 * section scripts share. Starts act on a slot's request, so callers may run them on every call.
 */
#include "scripts/Stems.h"

#include <algorithm>

#include "engine/uExtra.h"
#include "engine/uVariables.h"

namespace orvalis {

void StartWithHold(Engine& engine, const Stem& stem, StemSlot& slot, uint16_t hold) {
  // A stem played once has no use for the hold or the fades; only its name and volume are passed
  // on.
  if (stem.play == Play::Once)
    PlayOnce(engine, stem.name, slot, stem.volume);
  else
    PlayLoop(engine, stem.name, slot, stem.volume, stem.fadeIn, hold, stem.fadeOut);
}

void Start(Engine& engine, const Stem& stem, StemSlot& slot) {
  StartWithHold(engine, stem, slot, stem.hold);
}

void StartRequested(Engine& engine, std::span<const Stem> stems, std::span<StemSlot> slots) {
  const size_t count = std::min(stems.size(), slots.size());
  for (size_t i = 0; i < count; ++i)
    Start(engine, stems[i], slots[i]);
}

void Keep(Engine& engine, const Stem& stem, StemSlot& slot) {
  if (!slot.IsIdle())
    return;
  // The request must come first, since a start without one does nothing.
  slot.Request();
  Start(engine, stem, slot);
}

bool AnyBusy(std::span<const StemSlot> slots) {
  return std::any_of(slots.begin(), slots.end(), [](const StemSlot& s) { return !s.IsIdle(); });
}

bool OldTrackFaded(Engine& engine) {
  if (engine.TrackStarting == 0)
    return true;
  if (engine.SectionCountdown > 0)
    return false;
  // Once cleared, later calls pass at the first test even while a new section's countdown runs.
  engine.TrackStarting = 0;
  return true;
}

void RelabelTrack(Engine& engine, int32_t row, bool repaint) {
  WindowOperations& window = engine.Window();
  window.SetNowPlayingText(window.TrackName(row));
  if (engine.AutoAdvance != 0)
    window.SelectRow(row);
  window.SetCurrentTrack(row);
  if (repaint)
    window.Repaint();
}

} // namespace orvalis
