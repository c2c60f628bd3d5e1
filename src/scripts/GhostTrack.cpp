#include "scripts/GhostTrack.h"

#include "engine/uVariables.h"

namespace orvalis {

GhostTrack::GhostTrack(Engine& engine, std::span<const Stem> stems, std::span<StemSlot> slots,
                       TStemPicker& picker, uint16_t minDelay, uint16_t maxDelay, uint8_t& passDone)
    : engine_(engine), stems_(stems), slots_(slots), picker_(picker), minDelay_(minDelay),
      maxDelay_(maxDelay), passDone_(passDone) {}

void GhostTrack::Run() {
  Engine& e = engine_;
  // The ghosts start at once, over the fading old track.
  if (e.TrackStarting != 0 && e.SectionCountdown == 0)
    e.TrackStarting = 0;
  PickInOrder(e, picker_, slots_, minDelay_, maxDelay_);
  const bool wrapped = e.PickerWrapped != 0;
  StartRequested(e, stems_, slots_);
  if (wrapped)
    passDone_ = 1;
  // A missing last stem leaves its slot idle at once, so the advance may come in the very
  // call that asked for it.
  if (passDone_ == 1 && e.AutoAdvance != 0 && slots_.back().IsIdle()) {
    passDone_ = 0;
    e.Window().AdvanceToNextTrack();
  }
}

} // namespace orvalis
