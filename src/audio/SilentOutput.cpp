#include "audio/SilentOutput.h"

#include <algorithm>
#include <chrono>

namespace orvalis::audio {

namespace {

constexpr uint64_t kBlockFrames = kMixRate / 100; // 10 ms, as a device callback
// After a longer stall (a suspended machine) the clock skips ahead instead of catching up.
constexpr uint64_t kMaxCatchUp = kMixRate;

std::chrono::nanoseconds FramesToTime(uint64_t frames) {
  return std::chrono::nanoseconds(frames / kMixRate * 1'000'000'000 +
                                  frames % kMixRate * 1'000'000'000 / kMixRate);
}

} // namespace

void SilentOutput::Start() {
  if (thread_.joinable())
    return;
  stop_ = false;
  thread_ = std::thread([this] { Run(); });
}

void SilentOutput::Stop() {
  if (!thread_.joinable())
    return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void SilentOutput::Run() {
  using Clock = std::chrono::steady_clock;
  Clock::time_point origin = Clock::now();
  uint64_t mixed = 0;
  std::unique_lock lock(mutex_);
  while (!stop_) {
    lock.unlock();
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
    lock.lock();
    wake_.wait_until(lock, origin + FramesToTime(mixed + kBlockFrames), [this] { return stop_; });
  }
}

} // namespace orvalis::audio
