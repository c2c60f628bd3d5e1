#pragma once

#include <array>
#include <cstdint>

#include "scripts/ScriptModule.h"

namespace orvalis {

class Engine;

// MENU (row 0): plays TOHO_MUSIC2 once, over the fading old track; with auto-advance it
// moves on to the next row once the piece has ended.
class uMENU final : public ScriptModule {
public:
  explicit uMENU(Engine& engine) : engine_(engine) {}

  void Run() override;
  void PrepareTrackStart(int32_t) override { MenuPlayed = 0; }
  std::span<const Stem> Stems() const override { return kStems; }
  std::span<const StemSlot> Slots() const override { return slots_; }

  // TOHO_MUSIC2 has been started in this play of row 0.
  uint8_t MenuPlayed = 0;

private:
  static constexpr std::array<Stem, 1> kStems = {{{"TOHO_MUSIC2", Play::Once, 55}}};

  Engine& engine_;
  std::array<StemSlot, 1> slots_{};
};

} // namespace orvalis
