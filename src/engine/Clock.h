#pragma once

#include <chrono>
#include <cstdint>

namespace orvalis {

// A monotonic time source in integer nanoseconds.
class Clock {
public:
  virtual ~Clock() = default;
  virtual int64_t NowNanoseconds() const = 0;
};

class SteadyClock final : public Clock {
public:
  int64_t NowNanoseconds() const override {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

// A clock that only moves when told to: the render tool and the tests step it by hand.
class SimulatedClock final : public Clock {
public:
  int64_t NowNanoseconds() const override { return now_; }
  void Set(int64_t nanoseconds) { now_ = nanoseconds; }

private:
  int64_t now_ = 0;
};

// The engine counts time in ticks of 1/30 s.
constexpr int64_t kTicksPerSecond = 30;

// The instant of simulated frame k at 60 frames a second: ceil(k * 10^9 / 60) ns.
constexpr int64_t SimulatedFrameTime(int64_t frame) {
  return (frame * 1'000'000'000 + 59) / 60;
}

// Sample frames mixed after each simulated frame (44100 / 60).
constexpr uint32_t kSamplesPerFrame = 735;

} // namespace orvalis
