#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/StemSlot.h"
#include "engine/uExtra.h"
#include "scripts/ScriptModule.h"
#include "scripts/StemGroups.h"
#include "scripts/Stems.h"
#include "scripts/ThemeController.h"

namespace orvalis {

class Engine;

// The Amateria tracks MA_THEME_Full, MA_THEME, MA_M1, MA_M2 and MA_M3 (rows 7 to 11): the
// opening of the Full track, then one of four section bodies chosen by MaStage, with the
// HOLO_D interludes between sections.
class uAMATERIA_lss final : public ScriptModule {
public:
  static constexpr size_t kStemCount = 77;

  explicit uAMATERIA_lss(Engine& engine);

  void Run() override;
  void PrepareTrackStart(int32_t row) override;
  std::span<const Stem> Stems() const override;
  std::span<const NamedGroup> Groups() const override;
  std::span<const StemSlot> Slots() const override { return slots_; }

private:
  void Theme();
  void M1();
  void M2();
  void M3();

  // Starts a requested looped stem with its table hold plus RandomBelow(holdRange), drawn
  // only in the call that starts it.
  void StartWithDrawnHold(StemGroup stem, uint32_t holdRange);
  void SetM3Delays(DelayRange delay);

  Engine& engine_;
  std::array<StemSlot, kStemCount> slots_{};
  GroupSteps steps_;
  ThemeController theme_;

  // One picker per group.
  TStemPicker themePair_, themePad2_, themeBass_, themeOstinato_, themeAccent_, themeHarp_,
      themePerc_, themeMelody_;
  TStemPicker m1Melody_, m1Stinger_, m1Metal_, m1Hit_, m1Squeal_;
  TStemPicker m2Ostinato_, m2MelodyB_, m2Seagull_, m2Belltree_, m2MelodyA_;
  TStemPicker m3Pads_, m3Melody_, m3Perc_, m3Accent_;

  // Which MA_M2 melody series runs: 0 the MA_M2_mldy1_1 .. 1_5 series, 1 MA_M2_mldy2 .. 6.
  uint8_t MaM2Series = 0;
  // The pad whose slot gates the MA_M3 melody, by its place in the pads group: 0 MA_M3_pad1,
  // 1 MA_M3_pad2.
  uint16_t MaM3GatePad = 0;
  // The delay range of the MA_M3 melody; 0 in MaM3MinDelay means not yet set.
  uint16_t MaM3MinDelay = 0;
  uint16_t MaM3MaxDelay = 0;
};

} // namespace orvalis
