/*
 * Builds the LI tracks from one constexpr stem table, cut into groups whose indexes serve both the
 * table and slots_. Run leaves the choice between the opening and a section body to theme_, which
 * is given the four bodies as member pointers. A body works through steps_: a picker requests a
 * stem after a random delay, and a start step then plays what was requested, so the request has to
 * come first. Theme also keeps two fields between calls, LiWailCount and LiMelodySeries, by which
 * wails and melodies take turns.
 */
#include "scripts/uEDANNA_lss.h"

#include "engine/uVariables.h"

namespace orvalis {

namespace {

// A group is a first index and a count, and After begins where the previous group ends, so
// changing one count moves all later groups along. For example, kRhythm covers stems 2 to 6 and
// kWail stems 7 to 14. A stem added to the table needs the count of its group raised too.
constexpr StemGroup kOpening{0, 1};
// LI_THEME
constexpr StemGroup kThemePad1 = After(kOpening, 1);
constexpr StemGroup kRhythm = After(kThemePad1, 5);
// Takes in the whine and the six wf stems as well as LI_THEME_wail, so all 8 share one picker and
// one busy test.
constexpr StemGroup kWail = After(kRhythm, 8);
constexpr StemGroup kPad2 = After(kWail, 1);
constexpr StemGroup kPipe = After(kPad2, 2);
constexpr StemGroup kMelodyA = After(kPipe, 7);
constexpr StemGroup kMelodyB = After(kMelodyA, 4);
// Spans both series, stems 18 to 28, for a single busy test. It overlaps kMelodyA and kMelodyB, so
// it stays out of kGroups, which must pass Partitions.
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

// The order matters: the stems of a group must be adjacent, and the groups picked in order play in
// table order.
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
// A count changed without the table is caught here, because the chain then no longer ends at 77.
// Moving a stem across a group border keeps the sum and goes unnoticed.
static_assert(End(kM3Accent) == kStems.size());
// The groups in table order, named for whoever shows what plays.
constexpr auto kGroups = std::to_array<NamedGroup>({
    {"opening", kOpening},
    {"theme pad1", kThemePad1},
    {"rhythm", kRhythm},
    {"wail", kWail},
    {"pad2", kPad2},
    {"pipe", kPipe},
    {"melody a", kMelodyA},
    {"melody b", kMelodyB},
    {"m1 pad", kM1Pad},
    {"m1 ostinato", kM1Ostinato},
    {"m1 accent", kM1Accent},
    {"m1 melody", kM1Melody},
    {"m2 pad", kM2Pad},
    {"m2 groove", kM2Groove},
    {"m2 stinger", kM2Stinger},
    {"m2 sfx", kM2Sfx},
    {"m2 melody", kM2Melody},
    {"m3 pad", kM3Pad},
    {"m3 bells1", kM3Bells1},
    {"m3 bells2", kM3Bells2},
    {"m3 bells3", kM3Bells3},
    {"m3 accent", kM3Accent},
});
static_assert(Partitions(kGroups, uEDANNA_lss::kStemCount));

constexpr ThemeConfig kTheme{2, &kStems[kOpening.first], 202, 202, 14, 13};

} // namespace

// Members are initialized in the order the class declares them, so slots_ and steps_ must stay
// declared before theme_, whose initializer calls steps_.Slot.
uEDANNA_lss::uEDANNA_lss(Engine& engine)
    : engine_(engine), steps_(engine, kStems, slots_),
      theme_(engine, kTheme, engine.LiStage, steps_.Slot(kOpening)) {}

std::span<const Stem> uEDANNA_lss::Stems() const {
  return kStems;
}

std::span<const NamedGroup> uEDANNA_lss::Groups() const {
  return kGroups;
}

void uEDANNA_lss::PrepareTrackStart(int32_t row) {
  theme_.PrepareTrackStart(row);
}

void uEDANNA_lss::Run() {
  theme_.Run(*this, {&uEDANNA_lss::Theme, &uEDANNA_lss::M1, &uEDANNA_lss::M2, &uEDANNA_lss::M3});
}

void uEDANNA_lss::Theme() {
  Engine& e = engine_;
  steps_.Keep(kThemePad1);
  // Only requests a stem; the start is left to StartWithHold so that the hold drawn below can go
  // with it.
  steps_.InOrder(rhythm_, kRhythm, {900, 1800});
  // Drawn in every call, whether a rhythm loop starts or not.
  const auto hold = static_cast<uint16_t>(1800 + e.RandomBelow(3601));
  // The hold lies between 1800 and 5400, as the draw adds 0 to 3600. It stands in for the 0 in the
  // table and fits in 16 bits.
  steps_.StartWithHold(kRhythm, hold);
  // New wails wait until both melody series are silent. A count of 0 skips the block, so the
  // decrement cannot wrap to 255.
  if (LiWailCount != 0 && !steps_.Busy(kMelodies)) {
    steps_.InOrder(wail_, kWail, {300, 450});
    // PickerFired belongs to the engine, not to one picker, so it is read before the pad2 and pipe
    // picks below.
    if (e.PickerFired != 0)
      LiWailCount = static_cast<uint8_t>(LiWailCount - 1);
  }
  steps_.Start(kWail);
  steps_.AtRandomThenStart(pad2_, kPad2, {2700, 7200});
  steps_.AtRandomThenStart(pipe_, kPipe, {1800, 5400});
  if (LiWailCount != 0)
    return;
  // The count drops when a wail is picked, not when it ends, so the last one may still be sounding
  // at 0. A busy pipe stem holds the melody back too.
  if (steps_.Busy(kWail) || steps_.Busy(kPipe))
    return;
  // LiMelodySeries changes only after both tests, so a call steps at most one series.
  if (LiMelodySeries == 0)
    steps_.InOrderThenStart(melodyA_, kMelodyA, {300, 600});
  if (LiMelodySeries == 1)
    steps_.InOrderThenStart(melodyB_, kMelodyB, {300, 600});
  // Once a series has run through, the other is next, after 6 to 12 wails (6 plus a draw of 0 to
  // 6). As the count starts at 0, the very first series comes before any wail.
  if (e.PickerWrapped != 0) {
    LiMelodySeries = static_cast<uint8_t>(LiMelodySeries ^ 1u);
    LiWailCount = static_cast<uint8_t>(6 + e.RandomBelow(7));
  }
}

void uEDANNA_lss::M1() {
  steps_.RequestIfIdle(kM1Pad);
  // The pad's request and start are split so that this gated pick sees the pad's slot after the
  // request but before the start.
  steps_.InOrderGated(m1Melody_, kM1Melody, {900, 1800}, steps_.Slot(kM1Pad));
  steps_.Start(kM1Pad);
  steps_.InOrderThenStart(m1Ostinato_, kM1Ostinato, {2700, 5400});
  steps_.AtRandomThenStart(m1Accent_, kM1Accent, {450, 900});
  steps_.Start(kM1Melody);
}

void uEDANNA_lss::M2() {
  steps_.RequestIfIdle(kM2Pad);
  // Gated on the pad's slot as in M1, but picked at random; the groove is started straight after
  // the pad.
  steps_.AtRandomGated(m2Groove_, kM2Groove, {900, 1800}, steps_.Slot(kM2Pad));
  steps_.Start(kM2Pad);
  steps_.Start(kM2Groove);
  steps_.AtRandomThenStart(m2Stinger_, kM2Stinger, {900, 1800});
  steps_.AtRandomThenStart(m2Sfx_, kM2Sfx, {900, 1800});
  steps_.AtRandomThenStart(m2Melody_, kM2Melody, {1200, 1800});
}

// Each bells stem is a group of its own with its own picker, so the three loops come and go
// independently and may overlap.
void uEDANNA_lss::M3() {
  steps_.Keep(kM3Pad);
  steps_.AtRandomThenStart(m3Bells1_, kM3Bells1, {900, 2700});
  steps_.AtRandomThenStart(m3Bells2_, kM3Bells2, {900, 3600});
  steps_.AtRandomThenStart(m3Bells3_, kM3Bells3, {900, 1800});
  steps_.AtRandomThenStart(m3Accent_, kM3Accent, {300, 600});
}

} // namespace orvalis
