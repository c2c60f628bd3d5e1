#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/uExtra.h"
#include "scripts/ScriptModule.h"
#include "scripts/StemGroups.h"

namespace orvalis {

// The island tracks LEIS_SAAV1 (row 1), LEIS_SAAV2 (row 2) and LEIS_MUSIC (row 5). Rows 1
// and 2 play a cycle of the one-shot LEIS_SAAV1 piece and an adaptive section on the
// LEIS_SAAV2 pad, relabelling the track as the cycle moves; row 5 plays rhythm loops and
// short motifs. Interludes are silent. The cycle's stage is the engine's LeisStage, which
// EngineTick reads.
class uLEIS_lss final : public ScriptModule {
public:
  explicit uLEIS_lss(Engine& engine);

  void Run() override;
  void PrepareTrackStart(int32_t row) override;
  std::span<const Stem> Stems() const override { return kStems; }
  std::span<const StemSlot> Slots() const override { return slots_; }

  uint8_t LeisSaavMode = 1; // 1: the LEIS_SAAV bodies (rows 1, 2); 0: LEIS_MUSIC (row 5)
  uint8_t LeisPad2On = 0;   // toggled whenever LeisStage becomes 0; keeps LEIS_MUSIC_pad2

private:
  static constexpr size_t kSaav1 = 0;
  static constexpr size_t kSaav2Pad = 1;
  static constexpr StemGroup kVox{2, 4};
  static constexpr StemGroup kWf{6, 4};
  static constexpr StemGroup kStng{10, 7};
  static constexpr size_t kMusicPad2 = 17;
  static constexpr StemGroup kRhythm{18, 3};
  static constexpr StemGroup kPipe{21, 11};
  static constexpr StemGroup kMotif{32, 12};
  static constexpr StemGroup kPizz{44, 5};

  static constexpr std::array<Stem, 49> kStems = {{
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
  }};

  void StartSection();
  void SaavBody();
  void MusicBody();
  void PickAndStart(PickFunction pick, TStemPicker& picker, StemGroup group, uint16_t minDelay,
                    uint16_t maxDelay);

  Engine& engine_;
  std::array<StemSlot, kStems.size()> slots_{};
  TStemPicker vox_;
  TStemPicker wf_;
  TStemPicker stng_;
  TStemPicker rhythm_;
  TStemPicker pipe_;
  TStemPicker motif_;
  TStemPicker pizz_;
};

} // namespace orvalis
