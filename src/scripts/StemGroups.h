#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/uExtra.h"
#include "scripts/Stems.h"

namespace orvalis {

// A group of a module: a run of consecutive rows of its stem table, and of the slots beside
// them.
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

inline std::span<StemSlot> In(std::span<StemSlot> slots, StemGroup group) {
  return slots.subspan(group.first, group.count);
}
inline std::span<const Stem> In(std::span<const Stem> stems, StemGroup group) {
  return stems.subspan(group.first, group.count);
}

// Starts every requested stem of the group.
inline void StartGroup(Engine& engine, std::span<const Stem> stems, std::span<StemSlot> slots,
                       StemGroup group) {
  StartRequested(engine, In(stems, group), In(slots, group));
}

// A picker call on a group: PickInOrder or PickAtRandom.
using PickFunction = void (*)(Engine&, TStemPicker&, std::span<StemSlot>, uint16_t, uint16_t);

// The group's pick call, then the start of each of its requested stems.
inline void PickAndStart(Engine& engine, PickFunction pick, TStemPicker& picker,
                         std::span<const Stem> stems, std::span<StemSlot> slots, StemGroup group,
                         uint16_t minDelay, uint16_t maxDelay) {
  pick(engine, picker, In(slots, group), minDelay, maxDelay);
  StartGroup(engine, stems, slots, group);
}

// Keeps the group's one stem running.
inline void KeepStem(Engine& engine, std::span<const Stem> stems, std::span<StemSlot> slots,
                     StemGroup group) {
  Keep(engine, stems[group.first], slots[group.first]);
}

// Requests the group's one stem when its slot is idle; it starts at a later step.
inline void RequestIfIdle(std::span<StemSlot> slots, StemGroup group) {
  if (slots[group.first].IsIdle())
    slots[group.first].Request();
}

} // namespace orvalis
