#pragma once

#include <array>
#include <cstdint>

#include "engine/StemSlot.h"
#include "scripts/Stems.h"

namespace orvalis {

class Engine;

// What distinguishes the three theme modules to their shared section control.
struct ThemeConfig {
  uint16_t interludeKind;      // the interlude stem set (1 vox, 2 HOLO_B, 3 HOLO_D)
  const Stem* opening;         // played once by the Full track; a row of the module's table
  uint16_t openingWithAdvance; // the opening's length in seconds, with auto-advance on
  uint16_t openingWithout;     // and without
  int32_t themeRow;            // the theme track the Full track becomes
  int32_t fullRow;             // the Full track; the module's rows are fullRow .. fullRow + 4
};

// The section control of the theme modules: the opening of the Full track, the relabel at
// the start of every theme section, the section switch, and the interlude.
class ThemeController {
public:
  // openingSlot is the module's slot of the opening stem.
  ThemeController(Engine& engine, const ThemeConfig& config, uint8_t& stage, StemSlot& openingSlot);

  // The stage of one of the module's rows: 0 for the Full track, 1 for the theme track,
  // 2 .. 4 for M1 .. M3; any other row changes nothing.
  void PrepareTrackStart(int32_t row);

  // One call of the script: the section control, then, while a section plays, the body of
  // the stage (bodies[0] for stage 1 .. bodies[3] for stage 4).
  template <typename Module>
  void Run(Module& module, const std::array<void (Module::*)(), 4>& bodies) {
    if (!Control())
      return;
    if (stage_ >= 1 && stage_ <= bodies.size())
      (module.*bodies[stage_ - 1u])();
  }

  const ThemeConfig& Config() const { return config_; }

private:
  // True when the section body is to run in this call.
  bool Control();

  Engine& engine_;
  ThemeConfig config_;
  uint8_t& stage_;
  StemSlot& openingSlot_;
};

} // namespace orvalis
