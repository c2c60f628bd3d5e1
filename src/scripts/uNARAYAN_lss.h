#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/uExtra.h"
#include "scripts/ScriptModule.h"
#include "scripts/StemGroups.h"

namespace orvalis {

class Engine;

// NA_M1 (row 24): one continuous piece over a pad, with hits, stingers, and orchestra and
// melody taking turns. It plays through its interludes; the section clock only matters
// with auto-advance, where the piece fades out and starts over.
class uNARAYAN_lss final : public ScriptModule {
public:
  static constexpr size_t kStemCount = 35;

  explicit uNARAYAN_lss(Engine& engine);

  void Run() override;
  void PrepareTrackStart(int32_t) override {}
  std::span<const Stem> Stems() const override;
  std::span<const NamedGroup> Groups() const override;
  std::span<const StemSlot> Slots() const override { return slots_; }

private:
  void SectionClock();

  Engine& engine_;
  std::array<StemSlot, kStemCount> slots_{};
  GroupSteps steps_;
  TStemPicker hitPicker_;
  TStemPicker stingerPicker_;
  TStemPicker orchestraPicker_;
  TStemPicker melodyPicker_;
};

} // namespace orvalis
