/*
 * Plays two tracks, rows 3 and 4, from one stem table, each a pad kept going under randomly
 * delayed stems. PrepareTrackStart stores which of the two is coming in LeofSaavMode, and Run
 * reads it on each call after the fade and section checks. The bodies share no group, so their
 * pickers never touch the same slot.
 */
#include "scripts/uOBSERVATORY_lss.h"

#include "engine/uVariables.h"

namespace orvalis {

namespace {

constexpr StemGroup kSaavPad{0, 1};
constexpr StemGroup kDrum = After(kSaavPad, 3);
// LEOF_SAAV_tonal is the fourth stem here, so it follows mldy3 in each round.
constexpr StemGroup kMelody = After(kDrum, 4);
constexpr StemGroup kRhythm = After(kMelody, 1);
constexpr StemGroup kOsPad = After(kRhythm, 1);
// Holds the rest of the LEOF_OS_MUSIC stems, indexes 10 to 23, loops and one-shots together.
constexpr StemGroup kAccent = After(kOsPad, 14);

constexpr auto kStems = std::to_array<Stem>({
    {"LEOF_SAAV_pad", Play::Loop, 40, 90, HoldForever, 0},
    {"LEOF_SAAV_drum1", Play::Once, 50},
    {"LEOF_SAAV_drum2", Play::Once, 50},
    {"LEOF_SAAV_drum3", Play::Once, 50},
    {"LEOF_SAAV_mldy1", Play::Once, 50},
    {"LEOF_SAAV_mldy2", Play::Once, 50},
    {"LEOF_SAAV_mldy3", Play::Once, 50},
    {"LEOF_SAAV_tonal", Play::Once, 50},
    {"LEOF_SAAV_rhythm", Play::Loop, 50, 60, 1800, 450},
    {"LEOF_OS_MUSIC_pad", Play::Loop, 50, 90, HoldForever, 0},
    {"LEOF_OS_MUSIC_logs", Play::Loop, 30, 120, 60, 180},
    {"LEOF_OS_MUSIC_pizz1", Play::Loop, 30, 0, 45, 180},
    {"LEOF_OS_MUSIC_pizz2", Play::Once, 30},
    {"LEOF_OS_MUSIC_drum1", Play::Once, 30},
    {"LEOF_OS_MUSIC_drum2", Play::Loop, 30, 0, 120, 210},
    {"LEOF_OS_MUSIC_drum3", Play::Loop, 30, 0, 120, 210},
    {"LEOF_OS_MUSIC_perc1", Play::Once, 40},
    {"LEOF_OS_MUSIC_perc2", Play::Once, 40},
    {"LEOF_OS_MUSIC_perc3", Play::Once, 40},
    {"LEOF_OS_MUSIC_perc4", Play::Once, 30},
    {"LEOF_OS_MUSIC_perc5", Play::Once, 40},
    {"LEOF_OS_MUSIC_zither1", Play::Once, 50},
    {"LEOF_OS_MUSIC_zither2", Play::Once, 50},
    {"LEOF_OS_MUSIC_zither3", Play::Once, 50},
});
static_assert(kStems.size() == uOBSERVATORY_lss::kStemCount);
// Ties the chain of counts to the table: 1 + 3 + 4 + 1 + 1 + 14 is 24.
static_assert(End(kAccent) == kStems.size());
// The groups in table order, named for whoever shows what plays.
constexpr auto kGroups = std::to_array<NamedGroup>({
    {"saav pad", kSaavPad},
    {"drum", kDrum},
    {"melody", kMelody},
    {"rhythm", kRhythm},
    {"os pad", kOsPad},
    {"accent", kAccent},
});
static_assert(Partitions(kGroups, uOBSERVATORY_lss::kStemCount));

} // namespace

uOBSERVATORY_lss::uOBSERVATORY_lss(Engine& engine)
    : engine_(engine), steps_(engine, kStems, slots_) {}

std::span<const Stem> uOBSERVATORY_lss::Stems() const {
  return kStems;
}

std::span<const NamedGroup> uOBSERVATORY_lss::Groups() const {
  return kGroups;
}

// Any other row leaves the mode as it was.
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

// Drums come at random, the melody in table order. The rhythm group has one stem, so its picker
// only spaces out the repeats of that loop.
void uOBSERVATORY_lss::SaavBody() {
  steps_.Keep(kSaavPad);
  steps_.AtRandomThenStart(drum_, kDrum, {450, 900});
  steps_.InOrderThenStart(melody_, kMelody, {450, 900});
  steps_.InOrderThenStart(rhythm_, kRhythm, {450, 900});
}

// A single picker serves all 14 accents, so one delay range of 150 to 600 sets the density of the
// whole track above the pad.
void uOBSERVATORY_lss::OsMusicBody() {
  steps_.Keep(kOsPad);
  steps_.AtRandomThenStart(accent_, kAccent, {150, 600});
}

} // namespace orvalis
