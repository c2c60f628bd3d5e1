#include "scripts/uOBSERVATORY_lss.h"

#include "engine/uVariables.h"

namespace orvalis {

uOBSERVATORY_lss::uOBSERVATORY_lss(Engine& engine) : engine_(engine) {}

void uOBSERVATORY_lss::PrepareTrackStart(int32_t row) {
  if (row == 3)
    LeofSaavMode = 1;
  else if (row == 4)
    LeofSaavMode = 0;
}

void uOBSERVATORY_lss::Run() {
  Engine& e = engine_;
  if (!OldTrackFaded(e))
    return;
  if (e.SectionCountdown == 0)
    SwitchSection(e);
  // Interludes are silent, and no picker's delay runs down during them.
  if (e.SectionPhase != 0)
    return;
  if (LeofSaavMode == 1)
    SaavBody();
  else
    OsMusicBody();
}

void uOBSERVATORY_lss::SaavBody() {
  Keep(engine_, kStems[kSaavPad], slots_[kSaavPad]);
  PickAndStart(PickAtRandom, drum_, kDrum, 450, 900);
  PickAndStart(PickInOrder, melody_, kMelody, 450, 900);
  PickAndStart(PickInOrder, rhythm_, kRhythm, 450, 900);
}

void uOBSERVATORY_lss::OsMusicBody() {
  Keep(engine_, kStems[kOsPad], slots_[kOsPad]);
  PickAndStart(PickAtRandom, accent_, kAccent, 150, 600);
}

void uOBSERVATORY_lss::PickAndStart(PickFunction pick, TStemPicker& picker, StemGroup group,
                                    uint16_t minDelay, uint16_t maxDelay) {
  orvalis::PickAndStart(engine_, pick, picker, kStems, slots_, group, minDelay, maxDelay);
}

} // namespace orvalis
