#pragma once

// uSoundManager: TVoice, one playing stem: its stream, its fades and hold, and its end.

#include <cstdint>
#include <string>

#include "engine/NoticeQueue.h"

namespace orvalis {

class Engine;
class StemSlot;

enum TVoiceState : uint8_t {
  vsFadingIn = 0,
  vsHolding = 1,
  vsFadingOut = 2,
  vsReleased = 3,
  vsLoopPassed = 4,
  vsLoopPassSeen = 5,
};

constexpr uint16_t HoldForever = 65535;

// Milliseconds the audio library is given for a duration of ticks: ticks * 100 / 3,
// truncated.
constexpr uint32_t TicksToMs(int64_t ticks) {
  return ticks <= 0 ? 0u : static_cast<uint32_t>(ticks * 100 / 3);
}

// One stem being played: a stream on the stem's file, once or looped, faded in, held and
// faded out in engine ticks. Voices are made by Engine::CreateVoice and live on
// Engine::ActiveVoices, which owns them; a voice ends itself by Release, after which the
// object is gone and the caller must not touch it again.
class TVoice {
public:
  TVoice(Engine& engine, std::string name, StemSlot& slot);
  ~TVoice();
  TVoice(const TVoice&) = delete;
  TVoice& operator=(const TVoice&) = delete;

  void StartOnce(uint16_t volume);
  void StartLooped(uint16_t volume, uint16_t fadeIn, uint16_t hold, uint16_t fadeOut);
  void FadeOut(uint16_t ticks);
  void FadeOutOnce(uint16_t ticks);
  void Update();
  void Pause();
  void Resume();
  void Stop();
  void Release();

  // The end notices, applied on the UI thread when EngineTick drains the notice queue.
  void OnStreamEnd();
  void OnLoopEnd();

  const std::string& Name() const { return name_; }

  StreamHandle Stream = 0;
  std::string Path;
  int32_t Countdown = 0;
  StemSlot* SlotRef = nullptr;
  bool Found = false;
  TVoiceState State = vsFadingIn;
  uint16_t FadeInTicks = 0;
  uint16_t FadeOutTicks = 0;
  uint16_t HoldTicks = 0;
  TVoiceState SavedState = vsFadingIn;
  bool FadeOutRequested = false;
  bool PausedInSlide = false;
  float PausedVolume = 0.0f;
  float SlideTarget = 0.0f;

  // For watchers only: the voice's number in the order voices were made, whether it loops,
  // the ticks of its present pass and the passes completed.
  uint64_t Serial = 0;
  bool Looped = false;
  uint32_t PassTicks = 0;
  uint32_t LoopPasses = 0;

private:
  void CreateStream();
  [[nodiscard]] bool StartFound(); // step 1 of both starts: false when the voice was destroyed

  Engine& engine_;
  std::string name_;
};

} // namespace orvalis
