#pragma once

#include <cstdint>
#include <span>

#include "scripts/StemGroups.h"
#include "scripts/Stems.h"

namespace orvalis {

// A script module: the state of one or more tracks' script (its slots, pickers, flags and
// counters), which lives for the whole run and is never reset by a track start.
class ScriptModule {
public:
  virtual ~ScriptModule() = default;
  // The script, called by EngineTick while one of the module's tracks plays.
  virtual void Run() = 0;
  // The start flags Play sets for one of the module's rows.
  virtual void PrepareTrackStart(int32_t row) = 0;
  // Every stem the module can ask for, and the slots that follow them, in the same order:
  // a module keeps its stems in one table and its slots in one array beside it.
  virtual std::span<const Stem> Stems() const = 0;
  virtual std::span<const StemSlot> Slots() const = 0;
  // The stem groups the module's pickers serve, in table order and covering the table;
  // empty for a module that plays its stems without groups.
  virtual std::span<const NamedGroup> Groups() const { return {}; }
};

} // namespace orvalis
