#include "audio/LiveOutput.h"

#include <chrono>

#include <SDL.h>

namespace orvalis::audio {

namespace {

constexpr auto kWatchPeriod = std::chrono::milliseconds(200);
constexpr auto kRetryPeriod = std::chrono::seconds(3);

} // namespace

LiveOutput::LiveOutput(Mixer& mixer, bool withDevice)
    : withDevice_(withDevice), sdl_(mixer), silent_(mixer) {}

LiveOutput::~LiveOutput() {
  if (watcher_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    watcher_.join();
  }
  sdl_.Close();
  silent_.Stop();
  if (sdlReady_)
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void LiveOutput::Start(int device) {
  device_ = device;
  if (!TryDevice())
    silent_.Start();
  if (withDevice_)
    watcher_ = std::thread([this] { Watch(); });
}

// Opens the device and moves playing onto it from the silent output, if any runs.
bool LiveOutput::TryDevice() {
  if (!withDevice_)
    return false;
  if (!sdlReady_) {
    // The program keeps the default handling of SIGINT and SIGTERM: SDL would otherwise
    // turn them into quit events that nobody reads, and the program could not be ended.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdlReady_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  }
  if (!sdlReady_ || !sdl_.Open(device_))
    return false;
  silent_.Stop();
  sdl_.Start();
  onDevice_.store(true, std::memory_order_relaxed);
  return true;
}

void LiveOutput::Watch() {
  auto lastTry = std::chrono::steady_clock::now();
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, kWatchPeriod, [this] { return stop_; })) {
    if (onDevice_.load(std::memory_order_relaxed)) {
      if (!sdl_.Lost())
        continue;
      sdl_.Close();
      onDevice_.store(false, std::memory_order_relaxed);
      silent_.Start();
      lastTry = std::chrono::steady_clock::now();
      continue;
    }
    if (std::chrono::steady_clock::now() - lastTry < kRetryPeriod)
      continue;
    lastTry = std::chrono::steady_clock::now();
    TryDevice();
  }
}

} // namespace orvalis::audio
