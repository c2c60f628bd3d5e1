#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>

#include "audio/Mixer.h"

namespace orvalis::audio {

// An SDL2 audio device, 44.1 kHz stereo 16-bit, 46 ms per callback. The callback only
// mixes: no file access, no allocation, no lock. The SDL audio subsystem must be initialised
// while the output is open.
class SdlOutput {
public:
  using Clock = std::chrono::steady_clock;

  explicit SdlOutput(Mixer& mixer) : mixer_(mixer) {}
  ~SdlOutput() { Close(); }
  SdlOutput(const SdlOutput&) = delete;
  SdlOutput& operator=(const SdlOutput&) = delete;

  // Opens device `index` (-1: the default device), paused. False when it cannot be opened.
  bool Open(int index);
  // Starts playing. When another output played until `since`, the streams are advanced by
  // the time that passes until the device takes sound, so they stay with the clock.
  void Start(Clock::time_point since = {});
  void Close();
  bool IsOpen() const { return device_ != 0; }
  // The device went away while open (unplugged, server gone).
  bool Lost() const;
  // When the device last took sound from the mixer.
  Clock::time_point LastMixed() const {
    return Clock::time_point(Clock::duration(lastMixed_.load(std::memory_order_relaxed)));
  }

private:
  static void Callback(void* user, uint8_t* stream, int bytes);
  void CatchUp(uint32_t frames);

  static constexpr uint32_t kChunkFrames = 1024;
  static constexpr std::chrono::nanoseconds kHeldToTheClock = std::chrono::seconds(3);
  Mixer& mixer_;
  uint32_t device_ = 0;
  std::atomic<Clock::rep> since_{0}; // 0: not held to the clock
  uint64_t advanced_ = 0;            // frames since then, mixed or not
  std::atomic<Clock::rep> lastMixed_{0};
  std::array<float, size_t{kChunkFrames} * 2> mix_{};
};

} // namespace orvalis::audio
