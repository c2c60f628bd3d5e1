#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/uExtra.h"
#include "scripts/ScriptModule.h"
#include "scripts/StemGroups.h"

namespace orvalis {

// The observatory tracks LEOF_SAAV (row 3) and LEOF_OS_MUSIC (row 4): 720-second sections
// alternating with silent interludes; the start flag chooses the section body. The caption
// is never changed here.
class uOBSERVATORY_lss final : public ScriptModule {
public:
  explicit uOBSERVATORY_lss(Engine& engine);

  void Run() override;
  void PrepareTrackStart(int32_t row) override;
  std::span<const Stem> Stems() const override { return kStems; }
  std::span<const StemSlot> Slots() const override { return slots_; }

  uint8_t LeofSaavMode = 0; // 1: the LEOF_SAAV body (row 3); 0: LEOF_OS_MUSIC (row 4)

private:
  static constexpr size_t kSaavPad = 0;
  static constexpr StemGroup kDrum{1, 3};
  static constexpr StemGroup kMelody{4, 4};
  static constexpr StemGroup kRhythm{8, 1};
  static constexpr size_t kOsPad = 9;
  static constexpr StemGroup kAccent{10, 14};

  static constexpr std::array<Stem, 24> kStems = {{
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
  }};

  void SaavBody();
  void OsMusicBody();
  void PickAndStart(PickFunction pick, TStemPicker& picker, StemGroup group, uint16_t minDelay,
                    uint16_t maxDelay);

  Engine& engine_;
  std::array<StemSlot, kStems.size()> slots_{};
  TStemPicker drum_;
  TStemPicker melody_;
  TStemPicker rhythm_;
  TStemPicker accent_;
};

} // namespace orvalis
