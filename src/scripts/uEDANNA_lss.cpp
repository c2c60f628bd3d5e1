#include "scripts/uEDANNA_lss.h"

#include "engine/uVariables.h"
#include "scripts/StemGroups.h"

namespace orvalis {

namespace {

constexpr StemGroup kOpening{0, 1};
// LI_THEME
constexpr StemGroup kThemePad1 = After(kOpening, 1);
constexpr StemGroup kRhythm = After(kThemePad1, 5);
constexpr StemGroup kWail = After(kRhythm, 8);
constexpr StemGroup kPad2 = After(kWail, 1);
constexpr StemGroup kPipe = After(kPad2, 2);
constexpr StemGroup kMelodyA = After(kPipe, 7);
constexpr StemGroup kMelodyB = After(kMelodyA, 4);
constexpr StemGroup kMelodies = Joined(kMelodyA, kMelodyB);
// LI_M1
constexpr StemGroup kM1Pad = After(kMelodyB, 1);
constexpr StemGroup kM1Ostinato = After(kM1Pad, 1);
constexpr StemGroup kM1Accent = After(kM1Ostinato, 11);
constexpr StemGroup kM1Melody = After(kM1Accent, 4);
// LI_M2
constexpr StemGroup kM2Pad = After(kM1Melody, 1);
constexpr StemGroup kM2Groove = After(kM2Pad, 3);
constexpr StemGroup kM2Stinger = After(kM2Groove, 4);
constexpr StemGroup kM2Sfx = After(kM2Stinger, 3);
constexpr StemGroup kM2Melody = After(kM2Sfx, 3);
// LI_M3
constexpr StemGroup kM3Pad = After(kM2Melody, 1);
constexpr StemGroup kM3Bells1 = After(kM3Pad, 1);
constexpr StemGroup kM3Bells2 = After(kM3Bells1, 1);
constexpr StemGroup kM3Bells3 = After(kM3Bells2, 1);
constexpr StemGroup kM3Accent = After(kM3Bells3, 13);

constexpr auto kStems = std::to_array<Stem>({
    {"LI_THEME_C", Play::Once, 65},
    // LI_THEME
    {"LI_THEME_pad1", Play::Loop, 50, 90, HoldForever, 0},
    {"LI_THEME_rhythm1", Play::Loop, 40, 360, 0, 600}, // hold drawn at each start
    {"LI_THEME_rhythm2", Play::Loop, 40, 360, 0, 600},
    {"LI_THEME_rhythm2a", Play::Loop, 40, 360, 0, 600},
    {"LI_THEME_rhythm2b", Play::Loop, 40, 360, 0, 600},
    {"LI_THEME_rhythm2c", Play::Loop, 40, 360, 0, 600},
    {"LI_THEME_wail", Play::Once, 50},
    {"LI_THEME_whine", Play::Once, 50},
    {"LI_THEME_wf1", Play::Once, 77},
    {"LI_THEME_wf2", Play::Once, 77},
    {"LI_THEME_wf3", Play::Once, 77},
    {"LI_THEME_wf4", Play::Once, 77},
    {"LI_THEME_wf5", Play::Once, 77},
    {"LI_THEME_wf6", Play::Once, 77},
    {"LI_THEME_pad2", Play::Loop, 50, 240, 900, 600},
    {"LI_THEME_pipe1", Play::Once, 50},
    {"LI_THEME_pipe2", Play::Once, 50},
    {"LI_THEME_mldy1", Play::Once, 37},
    {"LI_THEME_mldy2", Play::Once, 37},
    {"LI_THEME_mldy3", Play::Once, 37},
    {"LI_THEME_mldy4", Play::Once, 37},
    {"LI_THEME_mldy5", Play::Once, 37},
    {"LI_THEME_mldy6", Play::Once, 37},
    {"LI_THEME_mldy7", Play::Once, 37},
    {"LI_THEME_mldyB1", Play::Once, 37},
    {"LI_THEME_mldyB2", Play::Once, 37},
    {"LI_THEME_mldyB3", Play::Once, 37},
    {"LI_THEME_mldyB4", Play::Once, 37},
    // LI_M1
    {"LI_M1_pad1", Play::Loop, 50, 90, HoldForever, 0},
    {"LI_M1_ostinato", Play::Once, 30},
    {"LI_M1_perc1", Play::Once, 50},
    {"LI_M1_perc2", Play::Once, 50},
    {"LI_M1_perc3", Play::Once, 50},
    {"LI_M1_perc4", Play::Once, 50},
    {"LI_M1_perc5", Play::Once, 50},
    {"LI_M1_gtr1", Play::Once, 50},
    {"LI_M1_gtr2", Play::Once, 50},
    {"LI_M1_gtr3", Play::Once, 50},
    {"LI_M1_stinger1", Play::Once, 50},
    {"LI_M1_stinger2", Play::Once, 50},
    {"LI_M1_stinger3", Play::Once, 50},
    {"LI_M1_mldy1", Play::Once, 50},
    {"LI_M1_mldy2", Play::Once, 50},
    {"LI_M1_mldy3", Play::Once, 50},
    {"LI_M1_mldy4", Play::Once, 50},
    // LI_M2
    {"LI_M2_pad", Play::Loop, 40, 90, HoldForever, 0},
    {"LI_M2_loop", Play::Loop, 60, 240, 1800, 600},
    {"LI_M2_drum1", Play::Once, 60},
    {"LI_M2_drum2", Play::Once, 60},
    {"LI_M2_stinger1", Play::Once, 60},
    {"LI_M2_stinger2", Play::Once, 60},
    {"LI_M2_stinger3", Play::Once, 60},
    {"LI_M2_stinger4", Play::Once, 60},
    {"LI_M2_sfx1", Play::Once, 50},
    {"LI_M2_sfx2", Play::Loop, 50, 102, 204, 102},
    {"LI_M2_sfx3", Play::Loop, 50, 84, 168, 84},
    {"LI_M2_mldy1", Play::Once, 50},
    {"LI_M2_mldy2", Play::Once, 50},
    {"LI_M2_mldy3", Play::Once, 50},
    // LI_M3
    {"LI_M3_pad", Play::Loop, 50, 90, HoldForever, 0},
    {"LI_M3_bells1", Play::Loop, 60, 150, 300, 150},
    {"LI_M3_bells2", Play::Loop, 60, 150, 300, 150},
    {"LI_M3_bells3", Play::Loop, 60, 150, 300, 150},
    {"LI_M3_stinger1", Play::Once, 60},
    {"LI_M3_stinger2", Play::Once, 70},
    {"LI_M3_stinger3", Play::Once, 70},
    {"LI_M3_pipe1", Play::Once, 60},
    {"LI_M3_pipe2", Play::Once, 60},
    {"LI_M3_pipe3", Play::Once, 60},
    {"LI_M3_pipe4", Play::Once, 60},
    {"LI_M3_pipe5", Play::Once, 60},
    {"LI_M3_pipe6", Play::Once, 60},
    {"LI_M3_pipe7", Play::Once, 60},
    {"LI_M3_pipe8", Play::Once, 60},
    {"LI_M3_pipe9", Play::Once, 60},
    {"LI_M3_pipe10", Play::Once, 60},
});
static_assert(kStems.size() == uEDANNA_lss::kStemCount);
static_assert(After(kM3Accent, 0).first == kStems.size());

constexpr ThemeConfig kTheme{2, &kStems[kOpening.first], 202, 202, 14, 13};

} // namespace

uEDANNA_lss::uEDANNA_lss(Engine& engine)
    : engine_(engine), theme_(engine, kTheme, engine.LiStage, slots_[kOpening.first]) {}

std::span<const Stem> uEDANNA_lss::Stems() const {
  return kStems;
}

void uEDANNA_lss::PrepareTrackStart(int32_t row) {
  theme_.PrepareTrackStart(row);
}

void uEDANNA_lss::Run() {
  theme_.Run(*this, {&uEDANNA_lss::Theme, &uEDANNA_lss::M1, &uEDANNA_lss::M2, &uEDANNA_lss::M3});
}

void uEDANNA_lss::Theme() {
  Engine& e = engine_;
  KeepStem(e, kStems, slots_, kThemePad1);
  PickInOrder(e, rhythm_, In(slots_, kRhythm), 900, 1800);
  // Drawn in every call, whether a rhythm loop starts or not.
  const auto hold = static_cast<uint16_t>(1800 + e.RandomBelow(3601));
  for (size_t i = kRhythm.first; i < kRhythm.first + kRhythm.count; ++i)
    StartWithHold(e, kStems[i], slots_[i], hold);
  if (LiWailCount != 0 && !AnyBusy(In(slots_, kMelodies))) {
    PickInOrder(e, wail_, In(slots_, kWail), 300, 450);
    if (e.PickerFired != 0)
      LiWailCount = static_cast<uint8_t>(LiWailCount - 1);
  }
  StartGroup(e, kStems, slots_, kWail);
  PickAtRandom(e, pad2_, In(slots_, kPad2), 2700, 7200);
  StartGroup(e, kStems, slots_, kPad2);
  PickAtRandom(e, pipe_, In(slots_, kPipe), 1800, 5400);
  StartGroup(e, kStems, slots_, kPipe);
  if (LiWailCount != 0)
    return;
  if (AnyBusy(In(slots_, kWail)) || AnyBusy(In(slots_, kPipe)))
    return;
  if (LiMelodySeries == 0) {
    PickInOrder(e, melodyA_, In(slots_, kMelodyA), 300, 600);
    StartGroup(e, kStems, slots_, kMelodyA);
  }
  if (LiMelodySeries == 1) {
    PickInOrder(e, melodyB_, In(slots_, kMelodyB), 300, 600);
    StartGroup(e, kStems, slots_, kMelodyB);
  }
  if (e.PickerWrapped != 0) {
    LiMelodySeries = static_cast<uint8_t>(LiMelodySeries ^ 1u);
    LiWailCount = static_cast<uint8_t>(6 + e.RandomBelow(7));
  }
}

void uEDANNA_lss::M1() {
  Engine& e = engine_;
  RequestIfIdle(slots_, kM1Pad);
  PickInOrderGated(e, m1Melody_, In(slots_, kM1Melody), 900, 1800, slots_[kM1Pad.first], 2);
  StartGroup(e, kStems, slots_, kM1Pad);
  PickInOrder(e, m1Ostinato_, In(slots_, kM1Ostinato), 2700, 5400);
  StartGroup(e, kStems, slots_, kM1Ostinato);
  PickAtRandom(e, m1Accent_, In(slots_, kM1Accent), 450, 900);
  StartGroup(e, kStems, slots_, kM1Accent);
  StartGroup(e, kStems, slots_, kM1Melody);
}

void uEDANNA_lss::M2() {
  Engine& e = engine_;
  RequestIfIdle(slots_, kM2Pad);
  PickAtRandomGated(e, m2Groove_, In(slots_, kM2Groove), 900, 1800, slots_[kM2Pad.first], 2);
  StartGroup(e, kStems, slots_, kM2Pad);
  StartGroup(e, kStems, slots_, kM2Groove);
  PickAtRandom(e, m2Stinger_, In(slots_, kM2Stinger), 900, 1800);
  StartGroup(e, kStems, slots_, kM2Stinger);
  PickAtRandom(e, m2Sfx_, In(slots_, kM2Sfx), 900, 1800);
  StartGroup(e, kStems, slots_, kM2Sfx);
  PickAtRandom(e, m2Melody_, In(slots_, kM2Melody), 1200, 1800);
  StartGroup(e, kStems, slots_, kM2Melody);
}

void uEDANNA_lss::M3() {
  Engine& e = engine_;
  KeepStem(e, kStems, slots_, kM3Pad);
  PickAtRandom(e, m3Bells1_, In(slots_, kM3Bells1), 900, 2700);
  StartGroup(e, kStems, slots_, kM3Bells1);
  PickAtRandom(e, m3Bells2_, In(slots_, kM3Bells2), 900, 3600);
  StartGroup(e, kStems, slots_, kM3Bells2);
  PickAtRandom(e, m3Bells3_, In(slots_, kM3Bells3), 900, 1800);
  StartGroup(e, kStems, slots_, kM3Bells3);
  PickAtRandom(e, m3Accent_, In(slots_, kM3Accent), 300, 600);
  StartGroup(e, kStems, slots_, kM3Accent);
}

} // namespace orvalis
