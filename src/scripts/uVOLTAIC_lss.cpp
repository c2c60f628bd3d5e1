/*
 * Plays the EN tracks from one table of stems. Constant groups cut the table into ranges, and each
 * section body decides which groups may ask for a stem and when asked-for stems start. The bodies
 * work on slots_ through steps_ and learn what a picker did from the engine's PickerFired and
 * PickerWrapped, so those flags have to be read before another picker runs. Counters kept in the
 * object carry the turn-taking from one call to the next.
 */
#include "scripts/uVOLTAIC_lss.h"

#include "engine/uVariables.h"

namespace orvalis {

namespace {

// A group is a first index and a count. After puts the next group right behind the one before, so
// a changed count moves all later groups: kThemePad is index 1, kThemeStinger 2 and 3, kThemeThud
// 4 and 5.
constexpr StemGroup kOpening{0, 1};
// EN_THEME
constexpr StemGroup kThemePad = After(kOpening, 1);
constexpr StemGroup kThemeStinger = After(kThemePad, 2);
constexpr StemGroup kThemeThud = After(kThemeStinger, 2);
constexpr StemGroup kMelodyA = After(kThemeThud, 3);
constexpr StemGroup kMelodyB = After(kMelodyA, 4);
constexpr StemGroup kMelodies = Joined(kMelodyA, kMelodyB);
// EN_M1 (its stinger is EN_M2's second stinger, below)
constexpr StemGroup kM1Pad = After(kMelodyB, 1);
// Indexes 14 to 17: besides the two bowls this takes in EN_M1_thud1 and EN_M1_thud2, so one picker
// serves all four.
constexpr StemGroup kM1Bowl = After(kM1Pad, 4);
constexpr StemGroup kM1Melody = After(kM1Bowl, 8);
constexpr StemGroup kM1Strings = After(kM1Melody, 3);
// EN_M2
constexpr StemGroup kM2Pad1 = After(kM1Strings, 1);
constexpr StemGroup kM2Thud = After(kM2Pad1, 4);
constexpr StemGroup kM2Pad2 = After(kM2Thud, 1);
constexpr StemGroup kM2Stinger = After(kM2Pad2, 7);
constexpr StemGroup kM2SeriesA = After(kM2Stinger, 4);
constexpr StemGroup kM2SeriesB = After(kM2SeriesA, 6);
constexpr StemGroup kM2SeriesC = After(kM2SeriesB, 2);
// The melody stems that hold the stingers back: all but EN_M2_mldyC2.
constexpr StemGroup kM2StingerBlockers{kM2SeriesA.first, 11};
// Index 36, EN_M2_stinger2. M1 and M2 therefore use the same slot for it.
constexpr StemGroup kM1Stinger{kM2Stinger.first + 1, 1};
// EN_M3
constexpr StemGroup kM3Pad = After(kM2SeriesC, 1);
constexpr StemGroup kM3Loop = After(kM3Pad, 1);
constexpr StemGroup kM3Accent = After(kM3Loop, 15);
constexpr StemGroup kM3Harps{kM3Accent.first, 4};
// Skips the 4 harps and 8 stingers at the head of the accents: 56 + 12 = 68, EN_M3_hits1.
constexpr StemGroup kM3Hits{kM3Accent.first + 12, 3};
constexpr StemGroup kM3Noise = After(kM3Accent, 4);
constexpr StemGroup kM3Melody = After(kM3Noise, 5);

constexpr auto kStems = std::to_array<Stem>({
    {"EN_THEME_full", Play::Once, 55},
    // EN_THEME
    {"EN_THEME_pad", Play::Loop, 25, 90, HoldForever, 0},
    {"EN_THEME_stinger2", Play::Once, 40},
    {"EN_THEME_stinger3", Play::Once, 40},
    {"EN_THEME_thud1", Play::Once, 40},
    {"EN_THEME_thud2", Play::Loop, 40, 0, 150, 150},
    {"EN_THEME_mldy1", Play::Once, 40},
    {"EN_THEME_mldy2", Play::Once, 40},
    {"EN_THEME_mldy3", Play::Once, 40},
    {"EN_THEME_mldyB1", Play::Once, 40},
    {"EN_THEME_mldyB2", Play::Once, 40},
    {"EN_THEME_mldyB3", Play::Once, 40},
    {"EN_THEME_mldyB4", Play::Once, 40},
    // EN_M1
    {"EN_M1_pad", Play::Loop, 40, 90, HoldForever, 300},
    {"EN_M1_bowl1", Play::Loop, 50, 0, 150, 360},
    {"EN_M1_bowl2", Play::Loop, 50, 0, 150, 360},
    {"EN_M1_thud1", Play::Once, 50},
    {"EN_M1_thud2", Play::Loop, 50, 0, 150, 300},
    {"EN_M1_mldy1", Play::Once, 35},
    {"EN_M1_mldy2", Play::Once, 35},
    {"EN_M1_mldy3", Play::Once, 35},
    {"EN_M1_mldy4", Play::Once, 35},
    {"EN_M1_mldyB1", Play::Once, 35},
    {"EN_M1_mldyB2", Play::Once, 35},
    {"EN_M1_mldyB3", Play::Once, 35},
    {"EN_M1_mldyB4", Play::Once, 35},
    {"EN_M1_mandolin1", Play::Loop, 40, 0, 450, 300},
    {"EN_M1_mandolin2", Play::Loop, 40, 0, 1110, 300},
    {"EN_M1_rhythm1", Play::Loop, 30, 0, 300, 450},
    // EN_M2
    {"EN_M2_pad1", Play::Loop, 40, 90, HoldForever, 300},
    {"EN_M2_thud1", Play::Once, 50},
    {"EN_M2_thud2", Play::Once, 50},
    {"EN_M2_thud3", Play::Once, 50},
    {"EN_M2_thud4", Play::Once, 50},
    {"EN_M2_pad2", Play::Loop, 50, 150, 450, 300},
    {"EN_M2_stinger1", Play::Once, 50},
    {"EN_M2_stinger2", Play::Once, 50},
    {"EN_M2_stinger3", Play::Once, 50},
    {"EN_M2_stinger4", Play::Once, 50},
    {"EN_M2_stinger5", Play::Once, 50},
    {"EN_M2_stinger6", Play::Once, 50},
    {"EN_M2_stinger7", Play::Once, 50},
    {"EN_M2_mldy1", Play::Once, 40},
    {"EN_M2_mldy2", Play::Once, 40},
    {"EN_M2_mldy3", Play::Once, 40},
    {"EN_M2_mldy4", Play::Once, 40},
    {"EN_M2_mldyB1", Play::Once, 40},
    {"EN_M2_mldyB2", Play::Once, 40},
    {"EN_M2_mldyB3", Play::Once, 40},
    {"EN_M2_mldyB4", Play::Once, 40},
    {"EN_M2_mldyB5", Play::Once, 40},
    {"EN_M2_mldyB6", Play::Once, 40},
    {"EN_M2_mldyC1", Play::Once, 40},
    {"EN_M2_mldyC2", Play::Once, 40},
    // EN_M3
    {"EN_M3_pad", Play::Loop, 50, 90, HoldForever, 300},
    {"EN_M3_loop", Play::Loop, 50, 150, 0, 150}, // hold drawn at each start
    {"EN_M3_mharp1", Play::Once, 50},
    {"EN_M3_mharp2", Play::Once, 50},
    {"EN_M3_mharp3", Play::Once, 50},
    {"EN_M3_mharp4", Play::Once, 50},
    {"EN_M3_stinger1", Play::Once, 50},
    {"EN_M3_stinger2", Play::Once, 50},
    {"EN_M3_stinger3", Play::Once, 50},
    {"EN_M3_stinger4", Play::Once, 50},
    {"EN_M3_stinger5", Play::Once, 50},
    {"EN_M3_stinger6", Play::Once, 50},
    {"EN_M3_stinger7", Play::Once, 50},
    {"EN_M3_stinger8", Play::Once, 50},
    {"EN_M3_hits1", Play::Once, 50},
    {"EN_M3_hits2", Play::Once, 50},
    {"EN_M3_hits3", Play::Once, 50},
    {"EN_M3_noise1", Play::Once, 50},
    {"EN_M3_noise2", Play::Once, 50},
    {"EN_M3_noise3", Play::Once, 50},
    {"EN_M3_noise4", Play::Once, 50},
    {"EN_M3_mldy1", Play::Once, 50},
    {"EN_M3_mldy2", Play::Once, 50},
    {"EN_M3_mldy3", Play::Once, 50},
    {"EN_M3_mldy4", Play::Once, 50},
    {"EN_M3_mldy5", Play::Once, 50},
});
static_assert(kStems.size() == uVOLTAIC_lss::kStemCount);
// The last group is 75 to 79, so its end is 80. A stem added to the table without raising its
// group's count stops the build here, but two swapped rows would not.
static_assert(End(kM3Melody) == kStems.size());
// The groups in table order, named for whoever shows what plays.
constexpr auto kGroups = std::to_array<NamedGroup>({
    {"opening", kOpening},       {"theme pad", kThemePad},    {"theme stinger", kThemeStinger},
    {"theme thud", kThemeThud},  {"melody a", kMelodyA},      {"melody b", kMelodyB},
    {"m1 pad", kM1Pad},          {"m1 bowl", kM1Bowl},        {"m1 melody", kM1Melody},
    {"m1 strings", kM1Strings},  {"m2 pad1", kM2Pad1},        {"m2 thud", kM2Thud},
    {"m2 pad2", kM2Pad2},        {"m2 stinger", kM2Stinger},  {"m2 series a", kM2SeriesA},
    {"m2 series b", kM2SeriesB}, {"m2 series c", kM2SeriesC}, {"m3 pad", kM3Pad},
    {"m3 loop", kM3Loop},        {"m3 accent", kM3Accent},    {"m3 noise", kM3Noise},
    {"m3 melody", kM3Melody},
});
// kMelodies, kM1Stinger, kM2StingerBlockers, kM3Harps and kM3Hits are left out of the list because
// they repeat stems of listed groups.
static_assert(Partitions(kGroups, uVOLTAIC_lss::kStemCount));

constexpr ThemeConfig kTheme{1, &kStems[kOpening.first], 190, 200, 20, 19};

// While EN_M3_loop is asked for or sounds, a harp or hits stem that has just been asked for
// is dropped. A voice of theirs that already sounds plays on and keeps its slot, so that
// the stem cannot be started a second time over it.
void DropRequests(std::span<StemSlot> slots) {
  for (StemSlot& slot : slots)
    if (slot.IsRequested())
      slot.SetIdle();
}

} // namespace

// Members are initialised in the order of their declaration, so slots_ and steps_ must stay
// declared before theme_, which takes a slot from steps_ here.
uVOLTAIC_lss::uVOLTAIC_lss(Engine& engine)
    : engine_(engine), steps_(engine, kStems, slots_),
      theme_(engine, kTheme, engine.EnStage, steps_.Slot(kOpening)) {}

std::span<const Stem> uVOLTAIC_lss::Stems() const {
  return kStems;
}

std::span<const NamedGroup> uVOLTAIC_lss::Groups() const {
  return kGroups;
}

void uVOLTAIC_lss::PrepareTrackStart(int32_t row) {
  theme_.PrepareTrackStart(row);
}

void uVOLTAIC_lss::Run() {
  theme_.Run(*this,
             {&uVOLTAIC_lss::Theme, &uVOLTAIC_lss::M1, &uVOLTAIC_lss::M2, &uVOLTAIC_lss::M3});
}

void uVOLTAIC_lss::Theme() {
  Engine& e = engine_;
  steps_.Keep(kThemePad);
  if (!steps_.Busy(kMelodies))
    steps_.AtRandom(themeStinger_, kThemeStinger, {300, 600});
  // Outside the check above, so a stinger asked for earlier can still start after a melody has
  // begun.
  steps_.Start(kThemeStinger);
  steps_.AtRandomThenStart(themeThud_, kThemeThud, {300, 600});
  if (steps_.Busy(kMelodies))
    return;
  // Melody A gets its 3 passes on a fresh object and again each time the passes of B are used up.
  if (EnMelodyAPasses == 0 && EnMelodyBPasses == 0)
    EnMelodyAPasses = 3;
  if (EnMelodyAPasses != 0)
    steps_.InOrderThenStart(melodyA_, kMelodyA, {600, 1200});
  if (e.PickerWrapped != 0) {
    EnMelodyAPasses = static_cast<uint8_t>(EnMelodyAPasses - 1);
    // Cleared so that the check at the end does not count the same wrap against melody B, whose 0
    // would turn into 255.
    e.PickerWrapped = 0;
    if (EnMelodyAPasses == 0) {
      // RandomBelow(3) gives 0 to 2, so B gets 4, 8 or 12 passes. The return leaves its first stem
      // to a later call.
      EnMelodyBPasses = static_cast<uint8_t>(4 * (1 + e.RandomBelow(3)));
      return;
    }
  }
  if (EnMelodyBPasses != 0)
    steps_.InOrderThenStart(melodyB_, kMelodyB, {750, 1200});
  if (e.PickerWrapped != 0)
    EnMelodyBPasses = static_cast<uint8_t>(EnMelodyBPasses - 1);
}

void uVOLTAIC_lss::M1() {
  steps_.Keep(kM1Pad);
  steps_.AtRandomThenStart(m1Stinger_, kM1Stinger, {1350, 2700});
  steps_.AtRandomThenStart(m1Bowl_, kM1Bowl, {300, 600});
  // Melody and strings shut each other out. The strings check comes second and so sees what the
  // melody step has just done.
  if (!steps_.Busy(kM1Strings))
    steps_.InOrderThenStart(m1Melody_, kM1Melody, {750, 1200});
  if (!steps_.Busy(kM1Melody))
    steps_.InOrderThenStart(m1Strings_, kM1Strings, {750, 1200});
}

void uVOLTAIC_lss::M2() {
  Engine& e = engine_;
  steps_.RequestIfIdle(kM2Pad1);
  // This step is given the pad's slot between the pad's request and its start, so moving either
  // line changes what it sees.
  steps_.AtRandomGated(m2Thud_, kM2Thud, {750, 1800}, steps_.Slot(kM2Pad1));
  steps_.Start(kM2Pad1);
  steps_.AtRandomThenStart(m2Pad2_, kM2Pad2, {900, 1800});
  // The blockers are indexes 42 to 52. EN_M2_mldyC2 is index 53, so stingers may come in while it
  // still plays.
  if (EnM2StingerCount != 0 && !steps_.Busy(kM2StingerBlockers)) {
    steps_.AtRandom(m2Stinger_, kM2Stinger, {150, 300});
    if (e.PickerFired != 0)
      EnM2StingerCount = static_cast<uint8_t>(EnM2StingerCount - 1);
  }
  steps_.Start(kM2Stinger);
  steps_.Start(kM2Thud);
  // No series goes on until the stingers are used up and, by the next check, the last one is over.
  if (EnM2StingerCount != 0)
    return;
  if (steps_.Busy(kM2Stinger))
    return;
  // 0 stands for a range not set. The long range chosen after series C is not 0, so it lasts until
  // the first stem of A has been asked for.
  if (EnM2MinDelay == 0) {
    EnM2MinDelay = 300;
    EnM2MaxDelay = 450;
  }
  // Forgets wraps of the thud, pad and stinger pickers, so that only a wrap of the series below
  // moves EnM2Series on.
  e.PickerWrapped = 0;
  if (EnM2Series == 0) {
    steps_.InOrder(m2SeriesA_, kM2SeriesA, {EnM2MinDelay, EnM2MaxDelay});
    // After the first stem of A, the next calls restore the short delays.
    if (steps_.Slot(kM2SeriesA).IsRequested())
      EnM2MinDelay = 0;
    // Kept apart from InOrder because the check above needs to find the first slot asked for but
    // not yet started.
    steps_.Start(kM2SeriesA);
  }
  if (EnM2Series == 1)
    steps_.InOrderThenStart(m2SeriesB_, kM2SeriesB, {300, 450});
  if (EnM2Series == 2)
    steps_.InOrderThenStart(m2SeriesC_, kM2SeriesC, {300, 450});
  if (e.PickerWrapped == 0)
    return;
  // Goes 0, 1, 2 and back to 0. As this comes after the three series checks, one call works on one
  // series only.
  EnM2Series = static_cast<uint8_t>(EnM2Series >= 2 ? 0 : EnM2Series + 1);
  // Gives 1 to 3 stingers, which have to play before the next series begins.
  EnM2StingerCount = static_cast<uint8_t>(1 + e.RandomBelow(3));
  if (EnM2Series == 0) {
    EnM2MinDelay = 2700;
    EnM2MaxDelay = 5400;
  }
}

void uVOLTAIC_lss::M3() {
  Engine& e = engine_;
  steps_.Keep(kM3Pad);
  steps_.InOrder(m3Loop_, kM3Loop, {1800, 5400});
  // Drawn in every call, whether the loop starts or not.
  const auto hold = static_cast<uint16_t>(1800 + e.RandomBelow(3601));
  // The hold lies between 1800 and 5400 and takes the place of the 0 in the table.
  steps_.StartWithHold(kM3Loop, hold);
  if (EnM3AccentCount != 0 && !steps_.Busy(kM3Melody)) {
    steps_.AtRandom(m3Accent_, kM3Accent, {90, 180});
    // Counted before the drop below, so a harp or hits stem that is dropped still uses up one
    // accent.
    if (e.PickerFired != 0)
      EnM3AccentCount = static_cast<uint8_t>(EnM3AccentCount - 1);
  }
  // Has to stand between the accent pick and Start, or a harp or hits stem could start over the
  // loop. The eight EN_M3_stinger stems are not affected.
  if (!steps_.Slot(kM3Loop).IsIdle()) {
    DropRequests(steps_.Slots(kM3Harps));
    DropRequests(steps_.Slots(kM3Hits));
  }
  steps_.Start(kM3Accent);
  steps_.AtRandomThenStart(m3Noise_, kM3Noise, {450, 900});
  if (steps_.Busy(kM3Accent))
    return;
  // EnM3AccentCount is not looked at here: a melody stem may come while accents are left, and the
  // new count of 1 to 3 then replaces the rest.
  steps_.InOrderThenStart(m3Melody_, kM3Melody, {90, 180});
  if (e.PickerFired != 0)
    EnM3AccentCount = static_cast<uint8_t>(1 + e.RandomBelow(3));
}

} // namespace orvalis
