#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/uExtra.h"
#include "scripts/ScriptModule.h"
#include "scripts/StemGroups.h"

namespace orvalis {

// The island tracks LEIS_SAAV1 (row 1), LEIS_SAAV2 (row 2) and LEIS_MUSIC (row 5). Rows 1
// and 2 play a cycle of the one-shot LEIS_SAAV1 piece and an adaptive section on the
// LEIS_SAAV2 pad, relabelling the track as the cycle moves; row 5 plays rhythm loops and
// short motifs. Interludes are silent. The cycle's stage is the engine's LeisStage, which
// EngineTick reads.
class uLEIS_lss final : public ScriptModule {
public:
  static constexpr size_t kStemCount = 49;

  explicit uLEIS_lss(Engine& engine);

  void Run() override;
  void PrepareTrackStart(int32_t row) override;
  std::span<const Stem> Stems() const override;
  std::span<const NamedGroup> Groups() const override;
  std::span<const StemSlot> Slots() const override { return slots_; }

  uint8_t LeisSaavMode = 1; // 1: the LEIS_SAAV bodies (rows 1, 2); 0: LEIS_MUSIC (row 5)
  uint8_t LeisPad2On = 0;   // toggled whenever LeisStage becomes 0; keeps LEIS_MUSIC_pad2

private:
  void StartSection();
  void SaavBody();
  void MusicBody();

  Engine& engine_;
  std::array<StemSlot, kStemCount> slots_{};
  GroupSteps steps_;
  TStemPicker vox_;
  TStemPicker wf_;
  TStemPicker stng_;
  TStemPicker rhythm_;
  TStemPicker pipe_;
  TStemPicker motif_;
  TStemPicker pizz_;
};

} // namespace orvalis
