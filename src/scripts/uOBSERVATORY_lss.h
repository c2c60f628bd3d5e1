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
  static constexpr size_t kStemCount = 24;

  explicit uOBSERVATORY_lss(Engine& engine);

  void Run() override;
  void PrepareTrackStart(int32_t row) override;
  std::span<const Stem> Stems() const override;
  std::span<const NamedGroup> Groups() const override;
  std::span<const StemSlot> Slots() const override { return slots_; }

  uint8_t LeofSaavMode = 0; // 1: the LEOF_SAAV body (row 3); 0: LEOF_OS_MUSIC (row 4)

private:
  void SaavBody();
  void OsMusicBody();

  Engine& engine_;
  std::array<StemSlot, kStemCount> slots_{};
  GroupSteps steps_;
  TStemPicker drum_;
  TStemPicker melody_;
  TStemPicker rhythm_;
  TStemPicker accent_;
};

} // namespace orvalis
