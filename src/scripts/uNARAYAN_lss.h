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
  explicit uNARAYAN_lss(Engine& engine) : engine_(engine) {}

  void Run() override;
  void PrepareTrackStart(int32_t) override {}
  std::span<const Stem> Stems() const override { return kStems; }
  std::span<const StemSlot> Slots() const override { return slots_; }

private:
  // A group: a run of the table and of the slots.
  static constexpr size_t kPad = 0;
  static constexpr StemGroup kHit = {1, 6};
  static constexpr StemGroup kStinger = After(kHit, 5);
  static constexpr StemGroup kOrchestra = After(kStinger, 5);
  static constexpr StemGroup kMelody = After(kOrchestra, 18);
  static constexpr size_t kStemCount = kMelody.first + kMelody.count;

  static constexpr std::array<Stem, kStemCount> kStems = {{
      {"NA_M1_pad1", Play::Loop, 50, 90, HoldForever, 0},
      {"NA_M1_hit1", Play::Once, 40},
      {"NA_M1_hit2", Play::Once, 40},
      {"NA_M1_hit3", Play::Once, 40},
      {"NA_M1_hit4", Play::Once, 40},
      {"NA_M1_hit5", Play::Once, 40},
      {"NA_M1_hit6", Play::Once, 40},
      {"NA_M1_stinger1", Play::Once, 45},
      {"NA_M1_stinger2", Play::Once, 45},
      {"NA_M1_stinger3", Play::Once, 45},
      {"NA_M1_stinger4", Play::Once, 45},
      {"NA_M1_stinger5", Play::Once, 45},
      {"NA_M1_orchloop1", Play::Loop, 45, 120, 255, 150},
      {"NA_M1_orchloop2", Play::Loop, 25, 0, 255, 360},
      {"NA_M1_orchloop3", Play::Loop, 25, 0, 180, 360},
      {"NA_M1_choir1", Play::Once, 25},
      {"NA_M1_choir2", Play::Once, 35},
      {"NA_M1_mldyA1", Play::Once, 20},
      {"NA_M1_mldyA2", Play::Once, 20},
      {"NA_M1_mldyA3", Play::Once, 20},
      {"NA_M1_mldyB1", Play::Once, 20},
      {"NA_M1_mldyB2", Play::Once, 20},
      {"NA_M1_mldyB3", Play::Once, 20},
      {"NA_M1_mldyC1", Play::Once, 40},
      {"NA_M1_mldyD1", Play::Once, 40},
      {"NA_M1_mldyE1", Play::Once, 40},
      {"NA_M1_saavA1", Play::Once, 30},
      {"NA_M1_saavA2", Play::Once, 30},
      {"NA_M1_saavA3", Play::Once, 30},
      {"NA_M1_saavB1", Play::Once, 45},
      {"NA_M1_saavB2", Play::Once, 45},
      {"NA_M1_saavB3", Play::Once, 45},
      {"NA_M1_saavB4", Play::Once, 45},
      {"NA_M1_saavB5", Play::Once, 45},
      {"NA_M1_saavB6", Play::Once, 45},
  }};

  std::span<StemSlot> SlotsOf(StemGroup g) { return In(slots_, g); }
  void SectionClock();

  Engine& engine_;
  std::array<StemSlot, kStemCount> slots_{};
  TStemPicker hitPicker_;
  TStemPicker stingerPicker_;
  TStemPicker orchestraPicker_;
  TStemPicker melodyPicker_;
};

} // namespace orvalis
