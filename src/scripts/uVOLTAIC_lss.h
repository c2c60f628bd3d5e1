#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/uExtra.h"
#include "scripts/ScriptModule.h"
#include "scripts/StemGroups.h"
#include "scripts/ThemeController.h"

namespace orvalis {

class Engine;

// The EN tracks, rows 19 to 23: EN_THEME_Full (the opening "EN_THEME_full", then
// EN_THEME), EN_THEME, EN_M1, EN_M2 and EN_M3. EnStage chooses the opening or the section
// body. The bodies count melody passes and accent stems so that melodies and accents take
// turns.
class uVOLTAIC_lss final : public ScriptModule {
public:
  static constexpr size_t kStemCount = 80;

  explicit uVOLTAIC_lss(Engine& engine);

  void Run() override;
  void PrepareTrackStart(int32_t row) override;
  std::span<const Stem> Stems() const override;
  std::span<const NamedGroup> Groups() const override;
  std::span<const StemSlot> Slots() const override { return slots_; }

  // EN_THEME: passes of melody A (mldy1 .. 3) and of melody B (mldyB1 .. B4) still to play.
  uint8_t EnMelodyAPasses = 0;
  uint8_t EnMelodyBPasses = 0;
  // EN_M2: stingers still to play before the next melody series; the series that comes
  // next (0 A, 1 B, 2 C); the delay range of series A (0 in EnM2MinDelay: not set).
  uint8_t EnM2StingerCount = 0;
  uint8_t EnM2Series = 0;
  uint16_t EnM2MinDelay = 0;
  uint16_t EnM2MaxDelay = 0;
  // EN_M3: accent stems still allowed before the next melody stem.
  uint8_t EnM3AccentCount = 0;

private:
  void Theme();
  void M1();
  void M2();
  void M3();

  Engine& engine_;
  std::array<StemSlot, kStemCount> slots_{};
  GroupSteps steps_;
  ThemeController theme_;

  TStemPicker themeStinger_;
  TStemPicker themeThud_;
  TStemPicker melodyA_;
  TStemPicker melodyB_;
  TStemPicker m1Stinger_;
  TStemPicker m1Bowl_;
  TStemPicker m1Melody_;
  TStemPicker m1Strings_;
  TStemPicker m2Thud_;
  TStemPicker m2Pad2_;
  TStemPicker m2Stinger_;
  TStemPicker m2SeriesA_;
  TStemPicker m2SeriesB_;
  TStemPicker m2SeriesC_;
  TStemPicker m3Loop_;
  TStemPicker m3Accent_;
  TStemPicker m3Noise_;
  TStemPicker m3Melody_;
};

} // namespace orvalis
