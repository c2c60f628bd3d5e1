#pragma once

#include <array>
#include <cstdint>

#include "audio/Mixer.h"

namespace orvalis::audio {

// An SDL2 audio device, 44.1 kHz stereo 16-bit, 11.6 ms per callback. The callback only
// mixes: no file access, no allocation, no lock. The SDL audio subsystem must be initialised
// while the output is open.
class SdlOutput {
public:
  explicit SdlOutput(Mixer& mixer) : mixer_(mixer) {}
  ~SdlOutput() { Close(); }
  SdlOutput(const SdlOutput&) = delete;
  SdlOutput& operator=(const SdlOutput&) = delete;

  // Opens device `index` (-1: the default device), paused. False when it cannot be opened.
  bool Open(int index);
  void Start();
  void Close();
  bool IsOpen() const { return device_ != 0; }
  // The device went away while open (unplugged, server gone).
  bool Lost() const;

private:
  static void Callback(void* user, uint8_t* stream, int bytes);

  static constexpr uint32_t kChunkFrames = 1024;
  Mixer& mixer_;
  uint32_t device_ = 0;
  std::array<float, size_t{kChunkFrames} * 2> mix_{};
};

} // namespace orvalis::audio
