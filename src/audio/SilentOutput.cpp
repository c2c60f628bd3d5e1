#include "audio/SilentOutput.h"

#include <algorithm>
#include <chrono>

namespace orvalis::audio {

namespace {

constexpr uint64_t kBlockFrames = kDeviceBlockFrames;
// After a longer stall (a suspended machine) the clock skips ahead instead of catching up.
constexpr uint64_t kMaxCatchUp = kMixRate;

std::chrono::nanoseconds FramesToTime(uint64_t frames) {
  return std::chrono::nanoseconds(frames / kMixRate * 1'000'000'000 +
                                  frames % kMixRate * 1'000'000'000 / kMixRate);
}

} // namespace

void SilentOutput::Start(std::chrono::steady_clock::time_point since) {
  if (thread_.joinable())
    return;
  stop_.store(false, std::memory_order_relaxed);
  thread_ = std::thread([this, since] { Run(since); });
}

void SilentOutput::Stop() {
  if (!thread_.joinable())
    return;
  stop_.store(true, std::memory_order_relaxed);
  thread_.join(); // within one block
}

void SilentOutput::Run(std::chrono::steady_clock::time_point origin) {
  using Clock = std::chrono::steady_clock;
  uint64_t mixed = 0;
  while (!stop_.load(std::memory_order_relaxed)) {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - origin).count();
    const auto due = static_cast<uint64_t>(elapsed) / 1'000'000'000 * kMixRate +
                     static_cast<uint64_t>(elapsed) % 1'000'000'000 * kMixRate / 1'000'000'000;
    if (due > mixed + kMaxCatchUp)
      mixed = due - kBlockFrames;
    while (mixed < due) {
      const auto frames = static_cast<uint32_t>(std::min(due - mixed, kBlockFrames));
      mixer_.Mix(nullptr, frames);
      mixed += frames;
    }
    // A plain timed sleep: the cheapest wait there is, once per block.
    std::this_thread::sleep_until(origin + FramesToTime(mixed + kBlockFrames));
  }
}

} // namespace orvalis::audio
