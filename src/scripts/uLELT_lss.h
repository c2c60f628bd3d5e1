#pragma once

#include <array>
#include <cstdint>

#include "scripts/GhostTrack.h"
#include "scripts/ScriptModule.h"

namespace orvalis {

class Engine;

// LELT (row 12): the LI theme's ghost stems, in order, for ever; one pass with auto-advance.
class uLELT_lss final : public ScriptModule {
public:
  explicit uLELT_lss(Engine& engine);

  void Run() override { ghost_.Run(); }
  void PrepareTrackStart(int32_t) override { LeltPassDone = 0; }
  std::span<const Stem> Stems() const override { return kStems; }
  std::span<const StemSlot> Slots() const override { return slots_; }

  // The ghost group has requested its last stem.
  uint8_t LeltPassDone = 0;

private:
  static constexpr std::array<Stem, 6> kStems = {
      GhostStem("LI_THEME_ghost1"),    GhostStem("LI_THEME_ghost2"),
      GhostStem("LI_THEME_ghost3"),    GhostStem("LI_THEME_ghost4"),
      GhostStem("LI_THEME_ghostvox1"), GhostStem("LI_THEME_ghostvox2"),
  };

  std::array<StemSlot, 6> slots_{};
  TStemPicker picker_;
  GhostTrack ghost_;
};

} // namespace orvalis
