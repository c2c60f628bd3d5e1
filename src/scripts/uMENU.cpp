#include "scripts/uMENU.h"

#include "engine/uVariables.h"

namespace orvalis {

void uMENU::Run() {
  Engine& e = engine_;
  StemSlot& music = slots_[0];
  // The piece does not wait for the old track's fade.
  if (e.TrackStarting != 0 && e.SectionCountdown == 0)
    e.TrackStarting = 0;
  if (MenuPlayed == 0) {
    if (!music.IsIdle())
      return; // the previous play of the piece is still fading
    // A countdown of 0 lets EngineTick show the track's name in the next event.
    e.SectionCountdown = 0;
    e.SectionPhase = 0;
    music.Request();
    MenuPlayed = 1;
    Start(e, kStems[0], music);
    return;
  }
  if (e.AutoAdvance != 0 && music.IsIdle())
    e.Window().AdvanceToNextTrack();
}

} // namespace orvalis
