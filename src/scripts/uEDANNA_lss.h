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

// The LI tracks, rows 13 to 17: LI_THEME_Full (the opening "LI_THEME_C", then LI_THEME),
// LI_THEME, LI_M1, LI_M2 and LI_M3. LiStage chooses the opening or the section body.
class uEDANNA_lss final : public ScriptModule {
public:
  static constexpr size_t kStemCount = 77;

  explicit uEDANNA_lss(Engine& engine);

  void Run() override;
  void PrepareTrackStart(int32_t row) override;
  std::span<const Stem> Stems() const override;
  std::span<const NamedGroup> Groups() const override;
  std::span<const StemSlot> Slots() const override { return slots_; }

  // LI_THEME: wail-group stems still to play before a melody series may run, and the
  // series that runs next (0: mldy1 .. mldy7, 1: mldyB1 .. mldyB4).
  uint8_t LiWailCount = 0;
  uint8_t LiMelodySeries = 0;

private:
  void Theme();
  void M1();
  void M2();
  void M3();

  Engine& engine_;
  std::array<StemSlot, kStemCount> slots_{};
  GroupSteps steps_;
  ThemeController theme_;

  TStemPicker rhythm_;
  TStemPicker wail_;
  TStemPicker pad2_;
  TStemPicker pipe_;
  TStemPicker melodyA_;
  TStemPicker melodyB_;
  TStemPicker m1Melody_;
  TStemPicker m1Ostinato_;
  TStemPicker m1Accent_;
  TStemPicker m2Groove_;
  TStemPicker m2Stinger_;
  TStemPicker m2Sfx_;
  TStemPicker m2Melody_;
  TStemPicker m3Bells1_;
  TStemPicker m3Bells2_;
  TStemPicker m3Bells3_;
  TStemPicker m3Accent_;
};

} // namespace orvalis
