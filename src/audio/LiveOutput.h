#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "audio/Mixer.h"
#include "audio/SdlOutput.h"
#include "audio/SilentOutput.h"

namespace orvalis::audio {

// Real-time output: the sound device when one can be opened, otherwise (and whenever the
// device is lost) the silent output, so the music goes on at the same pace either way. A
// watcher thread notices a lost device and now and then tries to open one again.
class LiveOutput {
public:
  // withDevice false: the silent output only.
  LiveOutput(Mixer& mixer, bool withDevice);
  ~LiveOutput();
  LiveOutput(const LiveOutput&) = delete;
  LiveOutput& operator=(const LiveOutput&) = delete;

  // Starts playing; device -1 is the default device.
  void Start(int device);
  bool OnDevice() const { return onDevice_.load(std::memory_order_relaxed); }

private:
  bool TryDevice();
  void Watch();

  const bool withDevice_;
  int device_ = -1;
  bool sdlReady_ = false;
  std::atomic<bool> onDevice_{false};
  SdlOutput sdl_;
  SilentOutput silent_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread watcher_;
};

} // namespace orvalis::audio
