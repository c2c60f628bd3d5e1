#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/uExtra.h"
#include "scripts/Stems.h"

namespace orvalis {

class Engine;

// A group of a module: a run of consecutive rows of its stem table, and of the slots beside
// them. A single stem is a group of one.
struct StemGroup {
  size_t first;
  size_t count;
};

// The group of `count` rows that follows `previous` in the table.
constexpr StemGroup After(StemGroup previous, size_t count) {
  return {previous.first + previous.count, count};
}

// A group and the group after it, as one.
constexpr StemGroup Joined(StemGroup a, StemGroup b) {
  return {a.first, b.first + b.count - a.first};
}

// The group's stem number `i`, as a group of one.
constexpr StemGroup Nth(StemGroup group, size_t i) {
  return {group.first + i, 1};
}

// The row just past the group: the size of a table whose last group it is.
constexpr size_t End(StemGroup group) {
  return group.first + group.count;
}

// A group as whoever shows what plays names it.
struct NamedGroup {
  const char* name;
  StemGroup group;
};

// True when the groups cover rows 0 .. size - 1 in order, each once.
constexpr bool Partitions(std::span<const NamedGroup> groups, size_t size) {
  size_t next = 0;
  for (const NamedGroup& named : groups) {
    if (named.group.first != next || named.group.count == 0)
      return false;
    next = End(named.group);
  }
  return next == size;
}

// A picker's delay range, in ticks.
struct DelayRange {
  uint16_t min;
  uint16_t max;
};

// A module's stem table and the slots beside it, with the steps its section bodies take on
// a group, so that a body reads as its steps, one line a step. The pick steps only pick;
// the ...ThenStart steps also start what their pick requested. A gated pick fires only
// while its gate slot is being requested or its loop has just come round.
class GroupSteps {
public:
  GroupSteps(Engine& engine, std::span<const Stem> stems, std::span<StemSlot> slots)
      : engine_(engine), stems_(stems), slots_(slots) {}

  std::span<StemSlot> Slots(StemGroup group) const {
    return slots_.subspan(group.first, group.count);
  }
  // The group's first (or only) slot.
  StemSlot& Slot(StemGroup group) const { return slots_[group.first]; }
  // True when any slot of the group is not idle.
  bool Busy(StemGroup group) const { return AnyBusy(Slots(group)); }

  // Starts every requested stem of the group, in slot order; true when any was requested.
  bool Start(StemGroup group) const;
  // As Start, with a hold drawn by the caller for these starts.
  void StartWithHold(StemGroup group, uint16_t hold) const;
  // Keeps the group's one stem running.
  void Keep(StemGroup group) const;
  // Requests the group's one stem when its slot is idle; it starts at a later step.
  void RequestIfIdle(StemGroup group) const;

  void InOrder(TStemPicker& picker, StemGroup group, DelayRange delay) const;
  void AtRandom(TStemPicker& picker, StemGroup group, DelayRange delay) const;
  void InOrderGated(TStemPicker& picker, StemGroup group, DelayRange delay,
                    const StemSlot& gate) const;
  void AtRandomGated(TStemPicker& picker, StemGroup group, DelayRange delay,
                     const StemSlot& gate) const;
  void InOrderThenStart(TStemPicker& picker, StemGroup group, DelayRange delay) const;
  void AtRandomThenStart(TStemPicker& picker, StemGroup group, DelayRange delay) const;

private:
  Engine& engine_;
  std::span<const Stem> stems_;
  std::span<StemSlot> slots_;
};

} // namespace orvalis
