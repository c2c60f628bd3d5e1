#include "engine/uSoundManager.h"

#include "engine/StemSlot.h"
#include "engine/uVariables.h"

namespace orvalis {

namespace {

// About 103 days: a once-voice never ends by its countdown.
constexpr int32_t kOnceCountdown = 268435455;

float PercentToVolume(uint16_t volume) {
  return static_cast<float>(volume) / 100.0f;
}

} // namespace

TVoice::TVoice(Engine& engine, std::string name, StemSlot& slot)
    : SlotRef(&slot), engine_(engine), name_(std::move(name)) {}

// Destruction gives the slot back, whatever it holds.
TVoice::~TVoice() {
  SlotRef->SetIdle();
  if (Found)
    engine_.Events().VoiceReleased(name_);
}

// Right after the voice's start event, so that a log shows which start it was.
void TVoice::CreateStream() {
  Stream = engine_.Audio().StreamCreateFile(Path);
  if (Stream == 0)
    engine_.Events().VoiceUnplayable(name_);
}

bool TVoice::StartFound() {
  if (Found)
    return true;
  engine_.Events().VoiceMissing(name_);
  engine_.NoteMissing(name_);
  SlotRef->SetIdle();
  engine_.DestroyVoice(this);
  return false;
}

void TVoice::StartOnce(uint16_t volume) {
  if (!StartFound())
    return;
  engine_.Events().VoiceStartedOnce(name_, volume);
  AudioLibrary& audio = engine_.Audio();
  FadeOutRequested = false;
  if (Stream == 0)
    CreateStream();
  audio.ChannelSetEndNotice(Stream, NoticeKind::StreamEnd);
  State = vsHolding;
  Countdown = kOnceCountdown;
  audio.ChannelSetVolume(Stream, PercentToVolume(volume));
  audio.ChannelPlay(Stream, true);
}

void TVoice::StartLooped(uint16_t volume, uint16_t fadeIn, uint16_t hold, uint16_t fadeOut) {
  if (!StartFound())
    return;
  engine_.Events().VoiceStartedLooped(name_, volume, fadeIn, hold, fadeOut);
  AudioLibrary& audio = engine_.Audio();
  FadeOutRequested = false;
  if (Stream == 0)
    CreateStream();
  audio.ChannelSetEndNotice(Stream, NoticeKind::LoopPass);
  State = vsFadingIn;
  FadeInTicks = fadeIn;
  FadeOutTicks = fadeOut;
  HoldTicks = hold;
  Looped = true;
  audio.ChannelSetLoop(Stream, true);
  audio.ChannelSetVolume(Stream, 0.0f);
  SlideTarget = PercentToVolume(volume);
  audio.ChannelSlideVolume(Stream, SlideTarget, TicksToMs(FadeInTicks));
  Countdown = FadeInTicks;
  audio.ChannelPlay(Stream, true);
}

// A fade ordered between a loop pass and the Update that shows it is kept as the state to
// go back to, so the slot still gets the voice back two Updates after the pass; the
// countdown runs meanwhile.
void TVoice::FadeOut(uint16_t ticks) {
  engine_.Events().VoiceFade(name_, ticks);
  if (State == vsLoopPassed || State == vsLoopPassSeen)
    SavedState = vsFadingOut;
  else
    State = vsFadingOut;
  Countdown = ticks;
  SlideTarget = 0.0f;
  engine_.Audio().ChannelSlideVolume(Stream, 0.0f, TicksToMs(ticks));
}

void TVoice::FadeOutOnce(uint16_t ticks) {
  if (FadeOutRequested)
    return;
  FadeOutRequested = true;
  FadeOut(ticks);
}

void TVoice::Update() {
  if (!Found)
    return;
  PassTicks += engine_.TickDelta;
  if (State == vsLoopPassed) {
    State = vsLoopPassSeen;
  } else if (State == vsLoopPassSeen) {
    if (SlotRef->IsLoopPassed())
      SlotRef->SetVoice(this);
    State = SavedState;
    if (HoldTicks == HoldForever && State == vsHolding)
      Countdown = HoldForever;
  }
  if (Countdown > 0)
    Countdown -= engine_.TickDelta;
  if (Countdown > 0)
    return;
  switch (State) {
  case vsFadingIn:
    State = vsHolding;
    Countdown = HoldTicks;
    break;
  case vsHolding:
    FadeOut(FadeOutTicks);
    break;
  case vsFadingOut:
    State = vsReleased;
    Release(); // the voice is gone
    return;
  default:
    break;
  }
}

void TVoice::Pause() {
  AudioLibrary& audio = engine_.Audio();
  if (audio.ChannelIsSliding(Stream)) {
    PausedInSlide = true;
    PausedVolume = audio.ChannelGetVolume(Stream);
  }
  audio.ChannelPause(Stream);
}

void TVoice::Resume() {
  AudioLibrary& audio = engine_.Audio();
  if (!PausedInSlide) {
    audio.ChannelPlay(Stream, false);
    return;
  }
  PausedInSlide = false;
  audio.ChannelSetVolume(Stream, PausedVolume);
  audio.ChannelPlay(Stream, false);
  // The countdown is the time left of a fade only while the voice fades; a slide that
  // outlived its ticks (the voice already holds, or no tick is left) reaches its target at
  // once rather than over the length of the hold.
  const TVoiceState state = State == vsLoopPassed || State == vsLoopPassSeen ? SavedState : State;
  const bool fading = state == vsFadingIn || state == vsFadingOut;
  if (fading && Countdown > 0)
    audio.ChannelSlideVolume(Stream, SlideTarget, TicksToMs(Countdown));
  else
    audio.ChannelSetVolume(Stream, SlideTarget);
}

void TVoice::Stop() {
  engine_.Audio().ChannelStop(Stream);
  Release();
}

void TVoice::Release() {
  engine_.Audio().StreamFree(Stream);
  Stream = 0;
  engine_.DestroyVoice(this);
}

void TVoice::OnStreamEnd() {
  Countdown = 0;
  State = vsFadingOut;
}

// A second pass that comes before the first was seen keeps the state saved by the first,
// so the voice never restores itself into a loop-pass state.
void TVoice::OnLoopEnd() {
  if (State != vsLoopPassed && State != vsLoopPassSeen)
    SavedState = State;
  SlotRef->SetLoopPassed();
  State = vsLoopPassed;
  PassTicks = 0;
  ++LoopPasses;
}

} // namespace orvalis
