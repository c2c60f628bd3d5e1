#include "audio/SdlOutput.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

namespace orvalis::audio {

namespace {

int16_t ToPcm16(float sample) {
  const float clipped = std::clamp(sample, -1.0f, 1.0f);
  return static_cast<int16_t>(std::lrint(clipped * 32767.0f));
}

} // namespace

bool SdlOutput::Open(int index) {
  Close();
  const char* name = nullptr;
  if (index >= 0) {
    name = SDL_GetAudioDeviceName(index, 0);
    if (!name)
      return false;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = static_cast<int>(kMixRate);
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = kDeviceBlockFrames;
  wanted.callback = &SdlOutput::Callback;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  device_ = SDL_OpenAudioDevice(name, 0, &wanted, &obtained, 0);
  return device_ != 0;
}

void SdlOutput::Start(Clock::time_point since) {
  if (device_ == 0)
    return;
  advanced_ = 0; // the callback is not running: the device is paused
  since_.store(since.time_since_epoch().count(), std::memory_order_relaxed);
  lastMixed_.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
  SDL_PauseAudioDevice(device_, 0);
}

void SdlOutput::Close() {
  if (device_ == 0)
    return;
  SDL_CloseAudioDevice(device_); // waits for a running callback
  device_ = 0;
}

bool SdlOutput::Lost() const {
  return device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
}

// For a while after taking over from another output, the device is held to the clock: a
// sound server can take a second to start a stream, and the streams must not fall behind by
// that time. Frames due since the other output stopped and not yet mixed are advanced
// without mixing.
void SdlOutput::CatchUp(uint32_t frames) {
  const Clock::rep since = since_.load(std::memory_order_relaxed);
  if (since == 0)
    return;
  const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           Clock::now() - Clock::time_point(Clock::duration(since)))
                           .count();
  if (elapsed > kHeldToTheClock.count()) {
    since_.store(0, std::memory_order_relaxed);
    return;
  }
  const uint64_t due =
      static_cast<uint64_t>(std::max<int64_t>(elapsed, 0)) * kMixRate / 1'000'000'000;
  while (advanced_ < due) {
    const auto count = static_cast<uint32_t>(std::min<uint64_t>(due - advanced_, kChunkFrames));
    mixer_.Mix(nullptr, count);
    advanced_ += count;
  }
  advanced_ += frames;
}

void SdlOutput::Callback(void* user, uint8_t* stream, int bytes) {
  auto& self = *static_cast<SdlOutput*>(user);
  self.CatchUp(static_cast<uint32_t>(static_cast<size_t>(bytes) / (2 * sizeof(int16_t))));
  self.lastMixed_.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
  auto* out = reinterpret_cast<int16_t*>(stream);
  auto frames = static_cast<uint32_t>(static_cast<size_t>(bytes) / (2 * sizeof(int16_t)));
  while (frames > 0) {
    const uint32_t count = std::min(frames, kChunkFrames);
    self.mixer_.Mix(self.mix_.data(), count);
    for (uint32_t i = 0; i < count * 2; ++i)
      out[i] = ToPcm16(self.mix_[i]);
    out += size_t{count} * 2;
    frames -= count;
  }
}

} // namespace orvalis::audio
