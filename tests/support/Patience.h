#pragma once
// How long a test waits for a program, a window or a thread to reach a state before it
// counts the wait as stuck. Tests wait on the state itself and go on as soon as it holds;
// this bound is far beyond what any machine, however slow or busy, needs, so that only a
// fault reaches it.

#include <chrono>

namespace orvalis::testing {

inline constexpr std::chrono::seconds kPatience{120};
// For Qt's waits, which count in milliseconds.
inline constexpr int kPatienceMs = static_cast<int>(kPatience.count() * 1000);

} // namespace orvalis::testing
