#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "audio/Mixer.h"
#include "audio/SdlOutput.h"
#include "audio/SilentOutput.h"

namespace orvalis::audio {

// Real-time output: the sound device when one can be opened, otherwise (and whenever the
// device is lost) the silent output, so the music goes on at the same pace either way; when
// one output takes over from the other, the streams are advanced by the time in between. A
// watcher thread notices a lost device and now and then tries to open one again, each time
// with SDL's audio started afresh so that a sound server started meanwhile is found.
//
// While no stream is open nothing runs at all: the device is closed (SDL keeps a paused
// device's thread and its server stream running) and opened again for the first stream.
class LiveOutput {
public:
  // withDevice false: the silent output only. deviceChanged, when set, is called each time
  // OnDevice changes, on the thread that changed it (the caller's or the watcher's), so it
  // must only hand the news on (post a message, notify).
  LiveOutput(Mixer& mixer, bool withDevice, std::function<void()> deviceChanged = nullptr);
  ~LiveOutput();
  LiveOutput(const LiveOutput&) = delete;
  LiveOutput& operator=(const LiveOutput&) = delete;

  // Tries the device (-1: the default device); the output then sleeps until SetActive.
  void Start(int device);
  // Whether streams are open. After SetActive(false) returns no thread mixes.
  void SetActive(bool active);
  // Sound goes to the device (or will, once a stream is open), not to the silent output.
  bool OnDevice() const { return onDevice_.load(std::memory_order_relaxed); }

private:
  bool TryDevice();
  void Watch();
  void SetOnDevice(bool onDevice);

  const bool withDevice_;
  int device_ = -1;
  bool sdlReady_ = false;
  bool failed_ = false; // the last open failed or the device was lost
  bool active_ = false;
  std::atomic<bool> onDevice_{false};
  const std::function<void()> deviceChanged_;
  SdlOutput sdl_;
  SilentOutput silent_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread watcher_;
};

} // namespace orvalis::audio
