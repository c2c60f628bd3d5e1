#include "scripts/uLEIS_lss.h"

#include "engine/uVariables.h"

namespace orvalis {

uLEIS_lss::uLEIS_lss(Engine& engine) : engine_(engine) {}

void uLEIS_lss::PrepareTrackStart(int32_t row) {
  switch (row) {
  case 1:
    LeisSaavMode = 1;
    engine_.LeisStage = 0;
    break;
  case 2:
    LeisSaavMode = 1;
    engine_.LeisStage = 1;
    break;
  case 5:
    // LeisStage carries over, so the section lengths go on alternating.
    LeisSaavMode = 0;
    break;
  default:
    break;
  }
}

void uLEIS_lss::Run() {
  Engine& e = engine_;
  if (!OldTrackFaded(e))
    return;
  if (e.SectionCountdown == 0) {
    SwitchSection(e);
    if (e.SectionPhase == 0)
      StartSection();
  }
  if (e.SectionPhase == 1)
    return;
  if (LeisSaavMode == 1)
    SaavBody();
  else
    MusicBody();
}

// Every section start moves the cycle on: stage 1 is the short LEIS_SAAV1 part, stage 0
// the LEIS_SAAV2 part.
void uLEIS_lss::StartSection() {
  Engine& e = engine_;
  e.LeisStage = static_cast<uint8_t>(e.LeisStage ^ 1u);
  if (e.LeisStage == 1) {
    if (e.AutoAdvance == 0)
      e.SectionCountdown = 150;
    if (LeisSaavMode == 1)
      RelabelTrack(e, 1);
    return;
  }
  LeisPad2On = static_cast<uint8_t>(LeisPad2On ^ 1u);
  if (LeisSaavMode == 1)
    RelabelTrack(e, 2);
}

void uLEIS_lss::SaavBody() {
  Engine& e = engine_;
  // The piece plays once in phase 1, so the part's countdown runs out whether or not it
  // could start, and the next section begins without fading it.
  if (e.LeisStage == 1 && slots_[kSaav1].IsIdle()) {
    slots_[kSaav1].Request();
    Start(e, kStems[kSaav1], slots_[kSaav1]);
    if (e.AutoAdvance != 0)
      e.SectionCountdown = 135;
    e.SectionPhase = 1;
  }
  if (e.LeisStage == 1)
    return;
  Keep(e, kStems[kSaav2Pad], slots_[kSaav2Pad]);
  PickAndStart(PickInOrder, vox_, kVox, 500, 1050);
  PickAndStart(PickAtRandom, wf_, kWf, 500, 1050);
  PickAndStart(PickAtRandom, stng_, kStng, 450, 900);
}

void uLEIS_lss::MusicBody() {
  Engine& e = engine_;
  if (LeisPad2On == 1)
    Keep(e, kStems[kMusicPad2], slots_[kMusicPad2]);
  PickAndStart(PickAtRandom, rhythm_, kRhythm, 1050, 2100);
  PickAndStart(PickAtRandom, pipe_, kPipe, 900, 1800);
  PickAndStart(PickAtRandom, motif_, kMotif, 900, 1800);
  PickAndStart(PickAtRandom, pizz_, kPizz, 900, 1800);
}

void uLEIS_lss::PickAndStart(PickFunction pick, TStemPicker& picker, StemGroup group,
                             uint16_t minDelay, uint16_t maxDelay) {
  orvalis::PickAndStart(engine_, pick, picker, kStems, slots_, group, minDelay, maxDelay);
}

} // namespace orvalis
