/*
 * Plays three island tracks from one stem table, with LeisSaavMode choosing the body and the
 * engine's LeisStage choosing the part within the cycle. PrepareTrackStart sets both for the
 * coming row. Run then waits for the old track to fade, switches section when the countdown is 0,
 * lets StartSection move the cycle on if phase 0 follows, and steps the body only in phase 0. The
 * order matters, since StartSection may replace the countdown that SwitchSection left.
 */
#include "scripts/uLEIS_lss.h"

#include "engine/uVariables.h"

namespace orvalis {

namespace {

constexpr StemGroup kSaav1{0, 1};
constexpr StemGroup kSaav2Pad = After(kSaav1, 1);
constexpr StemGroup kVox = After(kSaav2Pad, 4);
constexpr StemGroup kWf = After(kVox, 4);
constexpr StemGroup kStng = After(kWf, 7);
constexpr StemGroup kMusicPad2 = After(kStng, 1);
constexpr StemGroup kRhythm = After(kMusicPad2, 3);
// Six pipe and five sheet stems, 11 in all, share this group and so one picker.
constexpr StemGroup kPipe = After(kRhythm, 11);
// Nine short motifs and the three strings stems, indexes 32 to 43.
constexpr StemGroup kMotif = After(kPipe, 12);
constexpr StemGroup kPizz = After(kMotif, 5);

// The vox stems also play, at their own volume, in the interludes of other tracks.
constexpr auto kStems = std::to_array<Stem>({
    {"LEIS_SAAV1", Play::Once, 35},
    {"LEIS_SAAV2_pad", Play::Loop, 50, 90, HoldForever, 0},
    {"LEIS_SAAV2_vox1", Play::Once, 35},
    {"LEIS_SAAV2_vox2", Play::Once, 35},
    {"LEIS_SAAV2_vox3", Play::Once, 35},
    {"LEIS_SAAV2_vox4", Play::Once, 35},
    {"LEIS_SAAV2_wf1", Play::Once, 50},
    {"LEIS_SAAV2_wf2", Play::Once, 50},
    {"LEIS_SAAV2_wf3", Play::Once, 50},
    {"LEIS_SAAV2_wf4", Play::Once, 50},
    {"LEIS_SAAV2_stng1", Play::Once, 50},
    {"LEIS_SAAV2_stng2", Play::Loop, 50, 90, 45, 90},
    {"LEIS_SAAV2_stng3", Play::Once, 50},
    {"LEIS_SAAV2_stng4", Play::Loop, 50, 0, 225, 120},
    {"LEIS_SAAV2_stng5", Play::Loop, 50, 0, 186, 186},
    {"LEIS_SAAV2_stng6", Play::Once, 50},
    {"LEIS_SAAV2_stng7", Play::Once, 50},
    {"LEIS_MUSIC_pad2", Play::Loop, 50, 90, HoldForever, 0},
    {"LEIS_MUSIC_16ths", Play::Loop, 50, 0, 300, 150},
    {"LEIS_MUSIC_54rhythm", Play::Loop, 50, 0, 240, 300},
    {"LEIS_MUSIC_bass", Play::Loop, 50, 0, 240, 300},
    {"LEIS_MUSIC_pipe1", Play::Once, 50},
    {"LEIS_MUSIC_pipe2", Play::Once, 50},
    {"LEIS_MUSIC_pipe3", Play::Once, 50},
    {"LEIS_MUSIC_pipe4", Play::Once, 50},
    {"LEIS_MUSIC_pipe5", Play::Once, 50},
    {"LEIS_MUSIC_pipe6", Play::Once, 50},
    {"LEIS_MUSIC_sheet1", Play::Once, 50},
    {"LEIS_MUSIC_sheet2", Play::Once, 50},
    {"LEIS_MUSIC_sheet3", Play::Once, 50},
    {"LEIS_MUSIC_sheet4", Play::Once, 50},
    {"LEIS_MUSIC_sheet5", Play::Once, 50},
    {"LEIS_MUSIC_to", Play::Once, 50},
    {"LEIS_MUSIC_ed", Play::Once, 50},
    {"LEIS_MUSIC_am", Play::Once, 50},
    {"LEIS_MUSIC_na", Play::Once, 50},
    {"LEIS_MUSIC_to2", Play::Once, 50},
    {"LEIS_MUSIC_ed2", Play::Once, 50},
    {"LEIS_MUSIC_am2", Play::Once, 50},
    {"LEIS_MUSIC_vona", Play::Once, 50},
    {"LEIS_MUSIC_jn", Play::Once, 50},
    {"LEIS_MUSIC_strings1", Play::Once, 50},
    {"LEIS_MUSIC_strings2", Play::Once, 50},
    {"LEIS_MUSIC_strings3", Play::Once, 50},
    {"LEIS_MUSIC_pizz1", Play::Once, 50},
    {"LEIS_MUSIC_pizz2", Play::Once, 50},
    {"LEIS_MUSIC_pizz3", Play::Once, 50},
    {"LEIS_MUSIC_harp1", Play::Once, 50},
    {"LEIS_MUSIC_harp2", Play::Once, 50},
});
static_assert(kStems.size() == uLEIS_lss::kStemCount);
static_assert(End(kPizz) == kStems.size());
// The groups in table order, named for whoever shows what plays.
constexpr auto kGroups = std::to_array<NamedGroup>({
    {"saav1", kSaav1},
    {"saav2 pad", kSaav2Pad},
    {"vox", kVox},
    {"wf", kWf},
    {"stng", kStng},
    {"music pad2", kMusicPad2},
    {"rhythm", kRhythm},
    {"pipe", kPipe},
    {"motif", kMotif},
    {"pizz", kPizz},
});
static_assert(Partitions(kGroups, uLEIS_lss::kStemCount));

} // namespace

uLEIS_lss::uLEIS_lss(Engine& engine) : engine_(engine), steps_(engine, kStems, slots_) {}

std::span<const Stem> uLEIS_lss::Stems() const {
  return kStems;
}

std::span<const NamedGroup> uLEIS_lss::Groups() const {
  return kGroups;
}

// StartSection flips LeisStage before using it, so the value set here is the opposite of the part
// that plays first: row 1 stores 0, which becomes 1 and gives LEIS_SAAV1, and row 2 stores 1,
// which becomes 0. Other rows change nothing.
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
  // Besides keeping interludes silent, this stops SaavBody from being entered again while
  // LEIS_SAAV1 plays, since that piece sets phase 1 itself.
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
    // With auto-advance the countdown from SwitchSection stands until SaavBody sets its own. The
    // 150 also applies to LEIS_MUSIC, whose sections therefore alternate in length.
    if (e.AutoAdvance == 0)
      e.SectionCountdown = 150;
    if (LeisSaavMode == 1)
      RelabelTrack(e, 1);
    return;
  }
  // Flips on every second section only, so from 0 it reads 1 for two sections, then 0 for two. The
  // LEIS_SAAV cycle flips it as well, so LEIS_MUSIC may begin with either value.
  LeisPad2On = static_cast<uint8_t>(LeisPad2On ^ 1u);
  if (LeisSaavMode == 1)
    RelabelTrack(e, 2);
}

void uLEIS_lss::SaavBody() {
  Engine& e = engine_;
  // The piece plays once in phase 1, so the part's countdown runs out whether or not it
  // could start, and the next section begins without fading it.
  if (e.LeisStage == 1 && steps_.Slot(kSaav1).IsIdle()) {
    // The slot is requested directly, without a picker, so the piece starts with no delay.
    steps_.Slot(kSaav1).Request();
    steps_.Start(kSaav1);
    if (e.AutoAdvance != 0)
      e.SectionCountdown = 135;
    e.SectionPhase = 1;
  }
  // If the slot was busy the phase is still 0, so the next call tries again; the pad part below
  // must not run in the meantime.
  if (e.LeisStage == 1)
    return;
  steps_.Keep(kSaav2Pad);
  steps_.InOrderThenStart(vox_, kVox, {500, 1050});
  steps_.AtRandomThenStart(wf_, kWf, {500, 1050});
  steps_.AtRandomThenStart(stng_, kStng, {450, 900});
}

void uLEIS_lss::MusicBody() {
  // When the flag is 0 the section has no pad and the four pickers below play alone.
  if (LeisPad2On == 1)
    steps_.Keep(kMusicPad2);
  steps_.AtRandomThenStart(rhythm_, kRhythm, {1050, 2100});
  steps_.AtRandomThenStart(pipe_, kPipe, {900, 1800});
  steps_.AtRandomThenStart(motif_, kMotif, {900, 1800});
  steps_.AtRandomThenStart(pizz_, kPizz, {900, 1800});
}

} // namespace orvalis
