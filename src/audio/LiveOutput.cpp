#include "audio/LiveOutput.h"
#include "audio/MixerAudio.h"

#include <chrono>

#include <SDL.h>

#ifdef __linux__
#include <dlfcn.h>
#endif

namespace orvalis::audio {

namespace {

constexpr auto kWatchPeriod = std::chrono::milliseconds(200);
constexpr auto kRetryPeriod = std::chrono::seconds(3);

#ifdef __linux__
extern "C" void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
#endif

// SDL cannot silence the libraries under it: ALSA prints eight lines on stderr each time no
// sound card answers, which with a retry every few seconds floods a terminal. Its message
// handler is set in the library SDL loads (the same copy, whoever opens it), when there is
// one; the reference taken here keeps it loaded, so the handler stays in place.
void QuietSoundSystem() {
#ifdef __linux__
  static const bool done = [] {
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa)
      return false;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto* setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler)
      setHandler(&IgnoreAlsaMessage);
    return true;
  }();
  (void)done;
#endif
}

} // namespace

void PreferRelaxedServerLatency() {
  SDL_setenv("PULSE_LATENCY_MSEC", "200", 0);
}

LiveOutput::LiveOutput(Mixer& mixer, bool withDevice, std::function<void()> deviceChanged)
    : withDevice_(withDevice), deviceChanged_(std::move(deviceChanged)), sdl_(mixer),
      silent_(mixer) {}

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
  std::lock_guard lock(mutex_);
  device_ = device;
  TryDevice();
  sdl_.Close(); // until the first stream
  if (withDevice_)
    watcher_ = std::thread([this] { Watch(); });
}

void LiveOutput::SetActive(bool active) {
  {
    std::lock_guard lock(mutex_);
    if (active == active_)
      return;
    active_ = active;
    if (!active) {
      sdl_.Close();
      silent_.Stop();
      return;
    }
    // After a failure the watcher tries again, so that a missing device never holds up
    // the caller.
    if (failed_ || !TryDevice())
      silent_.Start();
  }
  wake_.notify_all();
}

// Opens the device and moves playing onto it from the silent output, if that runs. Called
// with the lock held.
bool LiveOutput::TryDevice() {
  if (!withDevice_)
    return false;
  if (sdlReady_ && failed_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO); // the driver is chosen again
    sdlReady_ = false;
  }
  if (!sdlReady_) {
    // The program keeps the default handling of SIGINT and SIGTERM: SDL would otherwise
    // turn them into quit events that nobody reads, and the program could not be ended.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, SDL_LOG_PRIORITY_CRITICAL);
    QuietSoundSystem();
    sdlReady_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  }
  failed_ = !sdlReady_ || !sdl_.Open(device_);
  SetOnDevice(!failed_);
  if (failed_)
    return false;
  SdlOutput::Clock::time_point since{};
  if (silent_.Running()) {
    silent_.Stop();
    since = SdlOutput::Clock::now();
  }
  sdl_.Start(since);
  return true;
}

void LiveOutput::SetOnDevice(bool onDevice) {
  if (onDevice_.exchange(onDevice, std::memory_order_relaxed) != onDevice && deviceChanged_)
    deviceChanged_();
}

void LiveOutput::Watch() {
  auto lastTry = std::chrono::steady_clock::now();
  std::unique_lock lock(mutex_);
  while (!stop_) {
    if (!active_) {
      wake_.wait(lock, [this] { return stop_ || active_; });
      lastTry = std::chrono::steady_clock::now();
      continue;
    }
    if (wake_.wait_for(lock, kWatchPeriod, [this] { return stop_; }) || !active_)
      continue;
    if (sdl_.IsOpen()) {
      if (!sdl_.Lost())
        continue;
      const auto lastMixed = sdl_.LastMixed();
      sdl_.Close();
      failed_ = true;
      SetOnDevice(false);
      silent_.Start(lastMixed);
      lastTry = std::chrono::steady_clock::now();
      continue;
    }
    if (std::chrono::steady_clock::now() - lastTry < kRetryPeriod)
      continue;
    lastTry = std::chrono::steady_clock::now();
    TryDevice();
  }
  // SDL keeps what went wrong last for each thread; this thread's goes with it.
  SDL_TLSCleanup();
}

} // namespace orvalis::audio
