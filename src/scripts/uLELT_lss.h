#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "scripts/GhostTrack.h"
#include "scripts/ScriptModule.h"

namespace orvalis {

class Engine;

// LELT (row 12): the LI theme's ghost stems, in order, for ever; one pass with auto-advance.
class uLELT_lss final : public ScriptModule {
public:
  static constexpr size_t kStemCount = 6;

  explicit uLELT_lss(Engine& engine);

  void Run() override { ghost_.Run(); }
  void PrepareTrackStart(int32_t) override { LeltPassDone = 0; }
  std::span<const Stem> Stems() const override;
  std::span<const StemSlot> Slots() const override { return slots_; }

  // The ghost group has requested its last stem.
  uint8_t LeltPassDone = 0;

private:
  std::array<StemSlot, kStemCount> slots_{};
  TStemPicker picker_;
  GhostTrack ghost_;
};

} // namespace orvalis
