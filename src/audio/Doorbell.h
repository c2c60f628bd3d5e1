#pragma once

#include <atomic>
#include <cstdint>

namespace orvalis::audio {

// Wakes a sleeping thread from any thread without taking a lock, so that even the device
// callback may ring it: a counter with C++20 atomic wait and notify (a futex on Linux).
class Doorbell {
public:
  // The sleeper reads this before it looks for work, then waits past it.
  uint32_t Rings() const { return rings_.load(std::memory_order_acquire); }
  void Ring() {
    rings_.fetch_add(1, std::memory_order_release);
    rings_.notify_one();
  }
  // Returns at once when the bell rang since `seen` was read.
  void WaitPast(uint32_t seen) const { rings_.wait(seen, std::memory_order_acquire); }

private:
  std::atomic<uint32_t> rings_{0};
};

} // namespace orvalis::audio
