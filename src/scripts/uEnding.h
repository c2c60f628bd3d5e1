#pragma once

#include <array>
#include <cstdint>

#include "scripts/ScriptModule.h"

namespace orvalis {

class Engine;

// NA_SCENE12 (row 25) and End Credits (row 26): the closing scene, then (with
// auto-advance, from row 25) the credits music, then Stop.
class uEnding final : public ScriptModule {
public:
  explicit uEnding(Engine& engine) : engine_(engine) {}

  void Run() override;
  void PrepareTrackStart(int32_t row) override { EndingStage = row == kCreditsRow ? 1 : 0; }
  std::span<const Stem> Stems() const override { return kStems; }
  std::span<const StemSlot> Slots() const override { return slots_; }

  // 0: the scene is next; 1: the credits music is next; 2 and 3: finished.
  uint8_t EndingStage = 0;

private:
  static constexpr int32_t kCreditsRow = 26;
  // The piece of each stage, and how many seconds it is given.
  static constexpr std::array<Stem, 2> kStems = {{
      {"NA_SCENE12", Play::Once, 90},
      {"TOHB_Endgame_Music", Play::Once, 75},
  }};
  static constexpr std::array<uint16_t, 2> kSeconds = {125, 160};

  Engine& engine_;
  std::array<StemSlot, 2> slots_{};
};

} // namespace orvalis
