#pragma once

#include <cstdint>
#include <span>

#include "engine/uExtra.h"
#include "scripts/Stems.h"

namespace orvalis {

class Engine;

// Every ghost stem plays once, quietly.
constexpr Stem GhostStem(const char* name) {
  return {name, Play::Once, 15};
}

// The script of the three ghost tracks (LEMT, LELT, LEET): one quiet group of stems played
// in order, each after a random pause, for ever; with auto-advance, one pass and then the
// next row once the pass's last stem has ended. The module owns the stems, slots, picker
// and pass flag; this holds references to them. The three modules stay classes of their
// own, each only a table, delays and a pass flag, because each is a unit of the program
// with its own named flag (LemtPassDone, LeltPassDone, LeetPassDone) that tests read.
class GhostTrack {
public:
  GhostTrack(Engine& engine, std::span<const Stem> stems, std::span<StemSlot> slots,
             TStemPicker& picker, uint16_t minDelay, uint16_t maxDelay, uint8_t& passDone);

  void Run();

private:
  Engine& engine_;
  std::span<const Stem> stems_;
  std::span<StemSlot> slots_;
  TStemPicker& picker_;
  uint16_t minDelay_;
  uint16_t maxDelay_;
  uint8_t& passDone_;
};

} // namespace orvalis
