#pragma once

#include <array>
#include <cstdint>

#include "scripts/GhostTrack.h"
#include "scripts/ScriptModule.h"

namespace orvalis {

class Engine;

// LEET (row 18): the EN theme's ghost stems, in order, for ever; one pass with auto-advance.
class uLEET_lss final : public ScriptModule {
public:
  explicit uLEET_lss(Engine& engine);

  void Run() override { ghost_.Run(); }
  void PrepareTrackStart(int32_t) override { LeetPassDone = 0; }
  std::span<const Stem> Stems() const override { return kStems; }
  std::span<const StemSlot> Slots() const override { return slots_; }

  // The ghost group has requested its last stem.
  uint8_t LeetPassDone = 0;

private:
  static constexpr std::array<Stem, 6> kStems = {
      GhostStem("EN_THEME_ghost1"), GhostStem("EN_THEME_ghost2"), GhostStem("EN_THEME_ghost3"),
      GhostStem("EN_THEME_ghost4"), GhostStem("EN_THEME_ghost5"), GhostStem("EN_THEME_ghost6"),
  };

  std::array<StemSlot, 6> slots_{};
  TStemPicker picker_;
  GhostTrack ghost_;
};

} // namespace orvalis
