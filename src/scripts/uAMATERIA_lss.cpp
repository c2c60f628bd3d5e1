#include "scripts/uAMATERIA_lss.h"

#include "engine/uVariables.h"

namespace orvalis {

namespace {

// The layout of the stem table, group after group.
constexpr StemGroup kOpening{0, 1};
constexpr StemGroup kThemePair = After(kOpening, 2); // MA_THEME_pad1, then MA_THEME_ghost
constexpr StemGroup kThemePad2 = After(kThemePair, 1);
constexpr StemGroup kThemeBass = After(kThemePad2, 1);
constexpr StemGroup kThemeOstinato = After(kThemeBass, 1);
constexpr StemGroup kThemeAccent = After(kThemeOstinato, 8);
constexpr StemGroup kThemeHarp = After(kThemeAccent, 1);
constexpr StemGroup kThemePerc = After(kThemeHarp, 5);
constexpr StemGroup kThemeMelody = After(kThemePerc, 11);
constexpr StemGroup kM1Pad = After(kThemeMelody, 1);
constexpr StemGroup kM1Melody = After(kM1Pad, 3);
constexpr StemGroup kM1Stinger = After(kM1Melody, 2);
constexpr StemGroup kM1Metal = After(kM1Stinger, 3);
constexpr StemGroup kM1Hit = After(kM1Metal, 4);
constexpr StemGroup kM1Squeal = After(kM1Hit, 3);
constexpr StemGroup kM2Pad = After(kM1Squeal, 1);
constexpr StemGroup kM2Ostinato = After(kM2Pad, 1);
constexpr StemGroup kM2Seagull = After(kM2Ostinato, 3);
constexpr StemGroup kM2Belltree = After(kM2Seagull, 3);
constexpr StemGroup kM2MelodyA = After(kM2Belltree, 5);
constexpr StemGroup kM2MelodyB = After(kM2MelodyA, 5);
constexpr StemGroup kM3Pads = After(kM2MelodyB, 2);
constexpr StemGroup kM3Melody = After(kM3Pads, 3);
constexpr StemGroup kM3Perc = After(kM3Melody, 3);
constexpr StemGroup kM3Accent = After(kM3Perc, 4);
static_assert(End(kM3Accent) == uAMATERIA_lss::kStemCount);
// The groups in table order, named for whoever shows what plays.
constexpr auto kGroups = std::to_array<NamedGroup>({
    {"opening", kOpening},
    {"theme pair", kThemePair},
    {"theme pad2", kThemePad2},
    {"theme bass", kThemeBass},
    {"theme ostinato", kThemeOstinato},
    {"theme accent", kThemeAccent},
    {"theme harp", kThemeHarp},
    {"theme perc", kThemePerc},
    {"theme melody", kThemeMelody},
    {"m1 pad", kM1Pad},
    {"m1 melody", kM1Melody},
    {"m1 stinger", kM1Stinger},
    {"m1 metal", kM1Metal},
    {"m1 hit", kM1Hit},
    {"m1 squeal", kM1Squeal},
    {"m2 pad", kM2Pad},
    {"m2 ostinato", kM2Ostinato},
    {"m2 seagull", kM2Seagull},
    {"m2 belltree", kM2Belltree},
    {"m2 melody a", kM2MelodyA},
    {"m2 melody b", kM2MelodyB},
    {"m3 pads", kM3Pads},
    {"m3 melody", kM3Melody},
    {"m3 perc", kM3Perc},
    {"m3 accent", kM3Accent},
});
static_assert(Partitions(kGroups, uAMATERIA_lss::kStemCount));

constexpr StemGroup kThemePad1 = Nth(kThemePair, 0);
constexpr StemGroup kThemeGhost = Nth(kThemePair, 1);

// MA_THEME's pads hold for their table hold plus RandomBelow of these.
constexpr uint32_t kThemePad1HoldRange = 1801;
constexpr uint32_t kThemePad2HoldRange = 601;
// A pad2 that sounds when the ghost or the ostinato comes gives way over this many ticks.
constexpr uint16_t kThemePad2GiveWayTicks = 30;

// The MA_M3 melody: three stems this far apart, then this pause before the next three.
constexpr DelayRange kM3RunDelay{300, 600};
constexpr DelayRange kM3PauseDelay{1800, 5400};

// clang-format off
constexpr std::array<Stem, uAMATERIA_lss::kStemCount> kStems = {{
    {"MA_THEME_full", Play::Once, 55},
    // MA_THEME: the pair, pad2, bass, ostinato, accent, harp, perc, melody
    {"MA_THEME_pad1", Play::Loop, 40, 90, 3600, 90},
    {"MA_THEME_ghost", Play::Once, 40},
    {"MA_THEME_pad2", Play::Loop, 40, 0, 600, 450},
    {"MA_THEME_bass", Play::Loop, 50, 0, 450, 300},
    {"MA_THEME_ostinato", Play::Loop, 35, 0, 660, 900},
    {"MA_THEME_stinger1", Play::Once, 50},
    {"MA_THEME_stinger2", Play::Once, 50},
    {"MA_THEME_stinger3", Play::Once, 50},
    {"MA_THEME_stinger4", Play::Once, 50},
    {"MA_THEME_stinger5", Play::Once, 50},
    {"MA_THEME_chime1", Play::Once, 50},
    {"MA_THEME_chime2", Play::Once, 50},
    {"MA_THEME_chime3", Play::Once, 50},
    {"MA_THEME_harp", Play::Once, 60},
    {"MA_THEME_perc1", Play::Once, 50},
    {"MA_THEME_perc2", Play::Once, 50},
    {"MA_THEME_perc3", Play::Once, 50},
    {"MA_THEME_perc4", Play::Once, 50},
    {"MA_THEME_perc5", Play::Once, 50},
    {"MA_THEME_mldy1", Play::Once, 40},
    {"MA_THEME_mldy2", Play::Once, 40},
    {"MA_THEME_mldy3", Play::Once, 40},
    {"MA_THEME_mldy4", Play::Once, 40},
    {"MA_THEME_mldy5", Play::Once, 40},
    {"MA_THEME_mldyB1", Play::Once, 40},
    {"MA_THEME_mldyB2", Play::Once, 40},
    {"MA_THEME_mldyB3", Play::Once, 40},
    {"MA_THEME_mldyC1", Play::Once, 40},
    {"MA_THEME_mldyC2", Play::Once, 40},
    {"MA_THEME_mldyC3", Play::Once, 40},
    // MA_M1: pad, melody, stinger, metal, hit, squeal
    {"MA_M1_pad", Play::Loop, 50, 90, HoldForever, 0},
    {"MA_M1_mldy1", Play::Once, 40},
    {"MA_M1_mldy2", Play::Once, 40},
    {"MA_M1_mldy3", Play::Once, 40},
    {"MA_M1_stinger1", Play::Once, 50},
    {"MA_M1_stinger2", Play::Once, 50},
    {"MA_M1_metal1", Play::Once, 50},
    {"MA_M1_metal2", Play::Once, 50},
    {"MA_M1_metal3", Play::Once, 50},
    {"MA_M1_hit1", Play::Once, 60},
    {"MA_M1_hit2", Play::Once, 60},
    {"MA_M1_hit3", Play::Once, 60},
    {"MA_M1_hit4", Play::Once, 60},
    {"MA_M1_squeal1", Play::Once, 50},
    {"MA_M1_squeal2", Play::Once, 50},
    {"MA_M1_squeal3", Play::Once, 50},
    // MA_M2: pad, ostinato, seagull, belltree, melody A, melody B
    {"MA_M2_pad", Play::Loop, 50, 90, HoldForever, 0},
    {"MA_M2_ostinato", Play::Loop, 50, 180, 3900, 360},
    {"MA_M2_seagull1", Play::Once, 60},
    {"MA_M2_seagull2", Play::Once, 60},
    {"MA_M2_seagull3", Play::Once, 60},
    {"MA_M2_belltree1", Play::Once, 30},
    {"MA_M2_belltree2", Play::Once, 30},
    {"MA_M2_belltree3", Play::Once, 30},
    {"MA_M2_mldy1_1", Play::Once, 50},
    {"MA_M2_mldy1_2", Play::Once, 50},
    {"MA_M2_mldy1_3", Play::Once, 50},
    {"MA_M2_mldy1_4", Play::Once, 50},
    {"MA_M2_mldy1_5", Play::Once, 50},
    {"MA_M2_mldy2", Play::Once, 50},
    {"MA_M2_mldy3", Play::Once, 50},
    {"MA_M2_mldy4", Play::Once, 50},
    {"MA_M2_mldy5", Play::Once, 50},
    {"MA_M2_mldy6", Play::Once, 50},
    // MA_M3: pads, melody, perc, accent
    {"MA_M3_pad1", Play::Loop, 50, 30, 5686, 30},
    {"MA_M3_pad2", Play::Loop, 50, 30, 2376, 30},
    {"MA_M3_mldy1", Play::Once, 50},
    {"MA_M3_mldy2", Play::Once, 50},
    {"MA_M3_mldy3", Play::Once, 50},
    {"MA_M3_perc1", Play::Once, 50},
    {"MA_M3_perc2", Play::Once, 50},
    {"MA_M3_perc3", Play::Once, 50},
    {"MA_M3_stinger1", Play::Once, 50},
    {"MA_M3_stinger2", Play::Once, 50},
    {"MA_M3_stinger3", Play::Once, 50},
    {"MA_M3_bell", Play::Once, 50},
}};
// clang-format on

// HOLO_D interludes; the Full track opens with MA_THEME_full for 135 s with auto-advance,
// 160 s without, and then becomes MA_THEME (row 8).
constexpr ThemeConfig kTheme{3, &kStems[kOpening.first], 135, 160, 8, 7};

} // namespace

uAMATERIA_lss::uAMATERIA_lss(Engine& engine)
    : engine_(engine), steps_(engine, kStems, slots_),
      theme_(engine, kTheme, engine.MaStage, steps_.Slot(kOpening)) {}

std::span<const Stem> uAMATERIA_lss::Stems() const {
  return kStems;
}

std::span<const NamedGroup> uAMATERIA_lss::Groups() const {
  return kGroups;
}

void uAMATERIA_lss::PrepareTrackStart(int32_t row) {
  theme_.PrepareTrackStart(row);
}

void uAMATERIA_lss::Run() {
  theme_.Run(*this,
             {&uAMATERIA_lss::Theme, &uAMATERIA_lss::M1, &uAMATERIA_lss::M2, &uAMATERIA_lss::M3});
}

void uAMATERIA_lss::StartWithDrawnHold(StemGroup stem, uint32_t holdRange) {
  if (!steps_.Slot(stem).IsRequested())
    return;
  const Stem& table = kStems[stem.first];
  const auto hold = static_cast<uint16_t>(table.hold + engine_.RandomBelow(holdRange));
  StartWithHold(engine_, table, steps_.Slot(stem), hold);
}

void uAMATERIA_lss::SetM3Delays(DelayRange delay) {
  MaM3MinDelay = delay.min;
  MaM3MaxDelay = delay.max;
}

// MA_THEME: pad1 and the ghost take turns; pad2, bass, harp and melody join only while
// pad1 sounds, and pad2 gives way to the ghost and the ostinato.
void uAMATERIA_lss::Theme() {
  StemSlot& pad1 = steps_.Slot(kThemePad1);
  StemSlot& ghost = steps_.Slot(kThemeGhost);
  StemSlot& pad2 = steps_.Slot(kThemePad2);
  steps_.InOrder(themePair_, kThemePair, {0, 0});
  StartWithDrawnHold(kThemePad1, kThemePad1HoldRange);
  // The ghost's slot reads 2 only in the call that requests it, so the ostinato starts
  // together with a ghost or waits for the next one.
  steps_.InOrderGated(themeOstinato_, kThemeOstinato, {600, 1200}, ghost);
  steps_.Start(kThemeGhost);
  if (!pad1.IsIdle())
    steps_.InOrder(themePad2_, kThemePad2, {900, 1800});
  if (!ghost.IsIdle() || !steps_.Slot(kThemeOstinato).IsIdle()) {
    if (pad2.IsRequested())
      pad2.SetIdle();
    else if (TVoice* voice = pad2.Voice())
      voice->FadeOutOnce(kThemePad2GiveWayTicks);
  }
  StartWithDrawnHold(kThemePad2, kThemePad2HoldRange);
  if (!pad1.IsIdle())
    steps_.InOrder(themeBass_, kThemeBass, {600, 1200});
  steps_.Start(kThemeBass);
  steps_.Start(kThemeOstinato);
  steps_.AtRandomThenStart(themeAccent_, kThemeAccent, {600, 1200});
  if (!pad1.IsIdle())
    steps_.InOrder(themeHarp_, kThemeHarp, {1500, 2700});
  steps_.Start(kThemeHarp);
  steps_.AtRandomThenStart(themePerc_, kThemePerc, {600, 1200});
  if (!pad1.IsIdle())
    steps_.InOrder(themeMelody_, kThemeMelody, {450, 750});
  steps_.Start(kThemeMelody);
}

// MA_M1: a kept pad whose loop boundaries gate the melody, and four free groups.
void uAMATERIA_lss::M1() {
  steps_.RequestIfIdle(kM1Pad);
  steps_.InOrderGated(m1Melody_, kM1Melody, {450, 900}, steps_.Slot(kM1Pad));
  steps_.Start(kM1Pad);
  steps_.AtRandomThenStart(m1Stinger_, kM1Stinger, {600, 1200});
  steps_.AtRandomThenStart(m1Metal_, kM1Metal, {900, 1500});
  steps_.AtRandomThenStart(m1Hit_, kM1Hit, {1050, 1350});
  steps_.AtRandomThenStart(m1Squeal_, kM1Squeal, {1050, 1800});
  steps_.Start(kM1Melody);
}

// MA_M2: a kept pad, a gated ostinato, and two melody series that take turns: A free, B on
// the pad's loop boundaries.
void uAMATERIA_lss::M2() {
  const StemSlot& pad = steps_.Slot(kM2Pad);
  steps_.RequestIfIdle(kM2Pad);
  steps_.InOrderGated(m2Ostinato_, kM2Ostinato, {4200, 4200}, pad);
  bool seriesChange = false;
  if (MaM2Series == 1) {
    steps_.InOrderGated(m2MelodyB_, kM2MelodyB, {900, 974}, pad);
    seriesChange = engine_.PickerWrapped != 0;
  }
  steps_.Start(kM2Pad);
  steps_.Start(kM2Ostinato);
  steps_.AtRandomThenStart(m2Seagull_, kM2Seagull, {600, 1800});
  steps_.AtRandomThenStart(m2Belltree_, kM2Belltree, {900, 1500});
  if (MaM2Series == 0) {
    steps_.InOrder(m2MelodyA_, kM2MelodyA, {450, 900});
    seriesChange = engine_.PickerWrapped != 0;
  }
  steps_.Start(kM2MelodyA);
  steps_.Start(kM2MelodyB);
  if (seriesChange)
    MaM2Series = static_cast<uint8_t>(MaM2Series ^ 1u);
}

// MA_M3: two pads that take turns; the melody follows the pad that sounds, three stems
// close together and then a long pause.
void uAMATERIA_lss::M3() {
  steps_.InOrder(m3Pads_, kM3Pads, {0, 0});
  if (MaM3MinDelay == 0)
    SetM3Delays(kM3RunDelay);
  // While waiting, the picker's index names the pad it requests next.
  if (m3Pads_.State == psWaiting)
    MaM3GatePad = m3Pads_.Index;
  steps_.InOrderGated(m3Melody_, kM3Melody, {MaM3MinDelay, MaM3MaxDelay},
                      steps_.Slots(kM3Pads)[MaM3GatePad]);
  steps_.Start(kM3Pads);
  steps_.AtRandomThenStart(m3Perc_, kM3Perc, {600, 900});
  steps_.AtRandomThenStart(m3Accent_, kM3Accent, {450, 1200});
  if (steps_.Start(Nth(kM3Melody, 0)))
    SetM3Delays(kM3RunDelay);
  steps_.Start(Nth(kM3Melody, 1));
  if (steps_.Start(Nth(kM3Melody, 2)))
    SetM3Delays(kM3PauseDelay);
}

} // namespace orvalis
