#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "scripts/GhostTrack.h"
#include "scripts/ScriptModule.h"

namespace orvalis {

class Engine;

// LEMT (row 6): the MA theme's ghost stem, in order, for ever; one pass with auto-advance.
class uLEMT_lss final : public ScriptModule {
public:
  static constexpr size_t kStemCount = 1;

  explicit uLEMT_lss(Engine& engine);

  void Run() override { ghost_.Run(); }
  void PrepareTrackStart(int32_t) override { LemtPassDone = 0; }
  std::span<const Stem> Stems() const override;
  std::span<const StemSlot> Slots() const override { return slots_; }

  // The ghost group has requested its last stem.
  uint8_t LemtPassDone = 0;

private:
  std::array<StemSlot, kStemCount> slots_{};
  TStemPicker picker_;
  GhostTrack ghost_;
};

} // namespace orvalis
