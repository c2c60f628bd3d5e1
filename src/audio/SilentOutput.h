#pragma once

#include <atomic>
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

  void Start();
  void Stop();
  bool Running() const { return thread_.joinable(); }

private:
  void Run();

  Mixer& mixer_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

} // namespace orvalis::audio
