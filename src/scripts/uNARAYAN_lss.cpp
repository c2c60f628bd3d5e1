#include "scripts/uNARAYAN_lss.h"

#include "engine/uVariables.h"

namespace orvalis {

// Without auto-advance the phase only toggles (720 s at 0, 200 s at 1): nothing fades and
// the body plays on. With auto-advance the ordinary switch ends the section and the player
// tries to move on, which it cannot from this row, so the piece starts over.
void uNARAYAN_lss::SectionClock() {
  Engine& e = engine_;
  if (e.AutoAdvance != 0) {
    SwitchSection(e);
    return;
  }
  e.SectionCountdown = e.SectionPhase == 0 ? 200 : 720;
  e.SectionPhase = static_cast<uint16_t>(e.SectionPhase ^ 1u);
}

void uNARAYAN_lss::Run() {
  Engine& e = engine_;
  if (!OldTrackFaded(e))
    return;
  if (e.SectionCountdown == 0)
    SectionClock();

  // The body runs in every phase.
  Keep(e, kStems[kPad], slots_[kPad]);

  PickAtRandom(e, hitPicker_, SlotsOf(kHit), 750, 1500);
  StartGroup(e, kStems, slots_, kHit);

  PickAtRandom(e, stingerPicker_, SlotsOf(kStinger), 600, 1500);
  StartGroup(e, kStems, slots_, kStinger);

  // Orchestra and melody take turns: each waits until every stem of the other has ended
  // (an orchestra loop that is fading out still holds its slot).
  if (!AnyBusy(SlotsOf(kMelody)))
    PickAtRandom(e, orchestraPicker_, SlotsOf(kOrchestra), 900, 1800);
  StartGroup(e, kStems, slots_, kOrchestra);

  if (!AnyBusy(SlotsOf(kOrchestra)))
    PickInOrder(e, melodyPicker_, SlotsOf(kMelody), 900, 1800);
  StartGroup(e, kStems, slots_, kMelody);
}

} // namespace orvalis
