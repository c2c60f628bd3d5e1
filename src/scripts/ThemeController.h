#pragma once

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
};

// The section control of the theme modules: the opening of the Full track, the relabel at
// the start of every theme section, the section switch, and the interlude.
class ThemeController {
public:
  // openingSlot is the module's slot of the opening stem.
  ThemeController(Engine& engine, const ThemeConfig& config, uint8_t& stage, StemSlot& openingSlot);

  // One call of the script. Returns true when the section body of the stage is to run
  // now (the caller runs it right away); false otherwise.
  bool Run();

  const ThemeConfig& Config() const { return config_; }

private:
  Engine& engine_;
  ThemeConfig config_;
  uint8_t& stage_;
  StemSlot& openingSlot_;
};

} // namespace orvalis
