/*
 * Carries out a script's steps on a whole stem group by turning the group into matching slices of
 * the module's stem table and slot array. Pick steps pass the slots to a picker, which may request
 * one; start steps then play whatever holds a request. The object keeps only references and spans,
 * so every copy acts on the module's own slots.
 */
#include "scripts/StemGroups.h"

#include <algorithm>

namespace orvalis {

namespace {

// Every gated group of every script opens on the same two readings of its gate.
constexpr uint32_t kGateBase = StemSlot::kRequested;

} // namespace

bool GroupSteps::Start(StemGroup group) const {
  const std::span<StemSlot> slots = Slots(group);
  // Read before the starts, because a started slot no longer reads as requested and the answer
  // would be lost.
  const bool requested =
      std::any_of(slots.begin(), slots.end(), [](const StemSlot& s) { return s.IsRequested(); });
  StartRequested(engine_, stems_.subspan(group.first, group.count), slots);
  return requested;
}

void GroupSteps::StartWithHold(StemGroup group, uint16_t hold) const {
  // Indexes are table rows, not places in the group: a group {32, 3} visits rows 32, 33 and 34.
  for (size_t i = group.first; i < End(group); ++i)
    orvalis::StartWithHold(engine_, stems_[i], slots_[i], hold);
}

void GroupSteps::Keep(StemGroup group) const {
  orvalis::Keep(engine_, stems_[group.first], Slot(group));
}

void GroupSteps::RequestIfIdle(StemGroup group) const {
  if (Slot(group).IsIdle())
    Slot(group).Request();
}

void GroupSteps::InOrder(TStemPicker& picker, StemGroup group, DelayRange delay) const {
  PickInOrder(engine_, picker, Slots(group), delay.min, delay.max);
}

void GroupSteps::AtRandom(TStemPicker& picker, StemGroup group, DelayRange delay) const {
  PickAtRandom(engine_, picker, Slots(group), delay.min, delay.max);
}

void GroupSteps::InOrderGated(TStemPicker& picker, StemGroup group, DelayRange delay,
                              const StemSlot& gate) const {
  PickInOrderGated(engine_, picker, Slots(group), delay.min, delay.max, gate, kGateBase);
}

void GroupSteps::AtRandomGated(TStemPicker& picker, StemGroup group, DelayRange delay,
                               const StemSlot& gate) const {
  PickAtRandomGated(engine_, picker, Slots(group), delay.min, delay.max, gate, kGateBase);
}

void GroupSteps::InOrderThenStart(TStemPicker& picker, StemGroup group, DelayRange delay) const {
  // Picking first lets a stem requested in this call start in this same call.
  InOrder(picker, group, delay);
  Start(group);
}

void GroupSteps::AtRandomThenStart(TStemPicker& picker, StemGroup group, DelayRange delay) const {
  AtRandom(picker, group, delay);
  Start(group);
}

} // namespace orvalis
