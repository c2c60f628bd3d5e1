#pragma once

#include <atomic>
#include <chrono>
#include <thread>

#include "audio/Mixer.h"

namespace orvalis::audio {

// Plays into nothing at the pace of a real device: a thread on the steady clock advances
// the mixer by the frames that are due (skipping the mixing work), so positions and notices
// come exactly as they would with sound.
class SilentOutput {
public:
  explicit SilentOutput(Mixer& mixer) : mixer_(mixer) {}
  ~SilentOutput() { Stop(); }
  SilentOutput(const SilentOutput&) = delete;
  SilentOutput& operator=(const SilentOutput&) = delete;

  // Plays from `since` on: frames due since then (a lost device's last callback, at most a
  // second ago) are caught up at once.
  void Start(std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now());
  void Stop();
  bool Running() const { return thread_.joinable(); }

private:
  void Run(std::chrono::steady_clock::time_point origin);

  Mixer& mixer_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

} // namespace orvalis::audio
