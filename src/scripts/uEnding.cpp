#include "scripts/uEnding.h"

#include "engine/uVariables.h"

namespace orvalis {

// Each piece plays in phase 1 for its length; the call after it (phase 0) moves the stage
// on and either turns the scene into the credits or stops the player.
void uEnding::Run() {
  Engine& e = engine_;
  if (!OldTrackFaded(e))
    return;
  if (e.SectionCountdown != 0)
    return;
  if (e.SectionPhase == 1 && EndingStage < kStems.size()) {
    StemSlot& slot = slots_[EndingStage];
    // A restart of the row while its piece still fades out waits for that voice, rather
    // than taking the busy slot for a piece that has played.
    if (!slot.IsIdle())
      return;
    slot.Request();
    Start(e, kStems[EndingStage], slot);
    e.SectionCountdown = kSeconds[EndingStage];
  }
  if (e.SectionPhase == 0) {
    EndingStage = static_cast<uint8_t>(EndingStage + 1);
    if (EndingStage == 1 && e.AutoAdvance != 0) {
      // The scene has ended: the track becomes the credits without a new Play, and the
      // scene is not faded.
      RelabelTrack(e, kCreditsRow, false);
    } else {
      e.Window().PressStop();
      EndingStage = 3;
      return; // the player is stopped; its phase stays as Stop left it
    }
  }
  e.SectionPhase = static_cast<uint16_t>(e.SectionPhase ^ 1u);
}

} // namespace orvalis
