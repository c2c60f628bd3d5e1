#include "scripts/uNARAYAN_lss.h"

#include "engine/uVariables.h"

namespace orvalis {

namespace {

constexpr StemGroup kPad{0, 1};
constexpr StemGroup kHit = After(kPad, 6);
constexpr StemGroup kStinger = After(kHit, 5);
constexpr StemGroup kOrchestra = After(kStinger, 5);
constexpr StemGroup kMelody = After(kOrchestra, 18);

constexpr auto kStems = std::to_array<Stem>({
    {"NA_M1_pad1", Play::Loop, 50, 90, HoldForever, 0},
    {"NA_M1_hit1", Play::Once, 40},
    {"NA_M1_hit2", Play::Once, 40},
    {"NA_M1_hit3", Play::Once, 40},
    {"NA_M1_hit4", Play::Once, 40},
    {"NA_M1_hit5", Play::Once, 40},
    {"NA_M1_hit6", Play::Once, 40},
    {"NA_M1_stinger1", Play::Once, 45},
    {"NA_M1_stinger2", Play::Once, 45},
    {"NA_M1_stinger3", Play::Once, 45},
    {"NA_M1_stinger4", Play::Once, 45},
    {"NA_M1_stinger5", Play::Once, 45},
    {"NA_M1_orchloop1", Play::Loop, 45, 120, 255, 150},
    {"NA_M1_orchloop2", Play::Loop, 25, 0, 255, 360},
    {"NA_M1_orchloop3", Play::Loop, 25, 0, 180, 360},
    {"NA_M1_choir1", Play::Once, 25},
    {"NA_M1_choir2", Play::Once, 35},
    {"NA_M1_mldyA1", Play::Once, 20},
    {"NA_M1_mldyA2", Play::Once, 20},
    {"NA_M1_mldyA3", Play::Once, 20},
    {"NA_M1_mldyB1", Play::Once, 20},
    {"NA_M1_mldyB2", Play::Once, 20},
    {"NA_M1_mldyB3", Play::Once, 20},
    {"NA_M1_mldyC1", Play::Once, 40},
    {"NA_M1_mldyD1", Play::Once, 40},
    {"NA_M1_mldyE1", Play::Once, 40},
    {"NA_M1_saavA1", Play::Once, 30},
    {"NA_M1_saavA2", Play::Once, 30},
    {"NA_M1_saavA3", Play::Once, 30},
    {"NA_M1_saavB1", Play::Once, 45},
    {"NA_M1_saavB2", Play::Once, 45},
    {"NA_M1_saavB3", Play::Once, 45},
    {"NA_M1_saavB4", Play::Once, 45},
    {"NA_M1_saavB5", Play::Once, 45},
    {"NA_M1_saavB6", Play::Once, 45},
});
static_assert(kStems.size() == uNARAYAN_lss::kStemCount);
static_assert(End(kMelody) == kStems.size());
// The groups in table order, named for whoever shows what plays.
constexpr auto kGroups = std::to_array<NamedGroup>({
    {"pad", kPad},
    {"hit", kHit},
    {"stinger", kStinger},
    {"orchestra", kOrchestra},
    {"melody", kMelody},
});
static_assert(Partitions(kGroups, uNARAYAN_lss::kStemCount));

} // namespace

uNARAYAN_lss::uNARAYAN_lss(Engine& engine) : engine_(engine), steps_(engine, kStems, slots_) {}

std::span<const Stem> uNARAYAN_lss::Stems() const {
  return kStems;
}

std::span<const NamedGroup> uNARAYAN_lss::Groups() const {
  return kGroups;
}

// Without auto-advance the phase only toggles (720 s at 0, 200 s at 1): nothing fades and
// the body plays on. With auto-advance the ordinary switch ends the section and the player
// tries to move on, which it cannot from this row, so the piece starts over.
void uNARAYAN_lss::SectionClock() {
  Engine& e = engine_;
  if (e.AutoAdvance != 0) {
    SwitchSection(e);
    return;
  }
  e.SectionCountdown = e.SectionPhase == 0 ? kInterludeSeconds : kSectionSeconds;
  e.SectionPhase = static_cast<uint16_t>(e.SectionPhase ^ 1u);
}

void uNARAYAN_lss::Run() {
  Engine& e = engine_;
  if (!OldTrackFaded(e))
    return;
  if (e.SectionCountdown == 0)
    SectionClock();

  // The body runs in every phase.
  steps_.Keep(kPad);
  steps_.AtRandomThenStart(hitPicker_, kHit, {750, 1500});
  steps_.AtRandomThenStart(stingerPicker_, kStinger, {600, 1500});
  // Orchestra and melody take turns: each waits until every stem of the other has ended
  // (an orchestra loop that is fading out still holds its slot).
  if (!steps_.Busy(kMelody))
    steps_.AtRandom(orchestraPicker_, kOrchestra, {900, 1800});
  steps_.Start(kOrchestra);
  if (!steps_.Busy(kOrchestra))
    steps_.InOrder(melodyPicker_, kMelody, {900, 1800});
  steps_.Start(kMelody);
}

} // namespace orvalis
