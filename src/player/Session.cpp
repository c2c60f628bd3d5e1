/*
 * Brackets a run: the clock starts before audio opens, and names are saved before audio is freed.
 */
#include "player/Session.h"

#include "engine/uVariables.h"
#include "player/TrackNames.h"

namespace orvalis {

void StartSession(Engine& engine) {
  engine.StartClock();
  engine.Audio().Init(-1, kMixRate, engine.Notices());
}

void EndSession(Engine& engine, TrackNames& names) {
  names.SaveAtClose();
  engine.Audio().Free();
}

} // namespace orvalis
