#include <limits>

#include "engine/uVariables.h"

namespace orvalis {

namespace {

constexpr int64_t kNanosPerSecond = 1'000'000'000;

// Whole ticks of 1/30 s in a span of nanoseconds, exactly, without overflow for any span
// a program can run.
int64_t WholeTicks(int64_t nanoseconds) {
  return nanoseconds / kNanosPerSecond * kTicksPerSecond +
         nanoseconds % kNanosPerSecond * kTicksPerSecond / kNanosPerSecond;
}

uint16_t Saturate16(int64_t value) {
  constexpr int64_t kMax = std::numeric_limits<uint16_t>::max();
  return static_cast<uint16_t>(value > kMax ? kMax : value);
}

} // namespace

void Engine::StartClock() {
  while (!ActiveVoices.empty())
    ActiveVoices.back()->Release();
  TickDelta = 0;
  clockOrigin_ = clock_.NowNanoseconds();
  lastNow_ = clockOrigin_;
  ticksCounted_ = 0;
  secondsCarry_ = 0;
}

// The time spent paused counts neither as ticks nor as seconds.
void Engine::ResumeClock() {
  clockOrigin_ = clock_.NowNanoseconds();
  lastNow_ = clockOrigin_;
  ticksCounted_ = 0;
}

void Engine::ApplyNotices() {
  Notice notice;
  while (notices_.Pop(notice)) {
    for (const auto& voice : ActiveVoices) {
      if (voice->Stream != notice.stream)
        continue;
      if (notice.kind == NoticeKind::LoopPass)
        voice->OnLoopEnd();
      else
        voice->OnStreamEnd();
      break;
    }
  }
}

void Engine::CountTime() {
  const int64_t now = clock_.NowNanoseconds();
  // The clock is monotonic; a source that steps back is taken as standing still.
  if (now > lastNow_)
    secondsCarry_ += now - lastNow_;
  lastNow_ = std::max(lastNow_, now);

  const int64_t n = now > clockOrigin_ ? WholeTicks(now - clockOrigin_) - ticksCounted_ : 0;
  if (n > 0) {
    TickDelta = Saturate16(n);
    ticksCounted_ += n;
  } else {
    TickDelta = 0;
  }

  // With no voice to wait for, picker delays pass at double speed; section seconds do not.
  if (ActiveVoices.empty() && (SectionPhase == 0 || SilentInterlude == 1))
    TickDelta = Saturate16(int64_t{TickDelta} * 2);

  const int64_t wholeSeconds = secondsCarry_ / kNanosPerSecond;
  if (wholeSeconds != 0) {
    if (SectionCountdown > 0)
      SectionCountdown = static_cast<uint16_t>(SectionCountdown -
                                               std::min<int64_t>(wholeSeconds, SectionCountdown));
    secondsCarry_ -= wholeSeconds * kNanosPerSecond;
  }
}

void Engine::ShowTrack(int32_t row) {
  window_->SetNowPlayingText(window_->TrackName(row));
}

// A script may stop or replace itself (Stop, an advance to the next track), so it runs
// from a copy.
void Engine::RunScript() {
  if (!CurrentScript)
    return;
  const std::function<void()> script = CurrentScript;
  script();
}

void Engine::EngineTick() {
  ApplyNotices();
  CountTime();
  for (size_t i = ActiveVoices.size(); i-- > 0;)
    ActiveVoices[i]->Update();
  AfterVoices();
}

void Engine::AfterVoices() {
  WindowOperations& window = *window_;
  if (window.AdvancePending() != 0) {
    if (ActiveVoices.empty() && SilentInterlude != 0) {
      window.SetAdvancePending(0);
      window.AdvanceToNextTrack();
      return;
    }
    if (SilentInterlude == 0)
      RunScript();
    return;
  }

  if (TrackStarting != 0 && SectionCountdown == 0 && window.CurrentTrack() >= 0)
    ShowTrack(window.CurrentTrack());
  if (TrackStarting == 0 && SectionCountdown == 0) {
    // Once a script has moved its stage on, the playing track takes the name of the
    // track after it. The clock does this itself, before the script runs, because the
    // relabel belongs to the frame in which the countdown ends; the engine cannot see the
    // track table, so the four opening rows and the rows they become are named here.
    struct Relabel {
      int32_t from;
      bool passes;
      int32_t to;
    };
    const Relabel relabels[] = {
        {1, LeisStage != 0, 2},
        {7, MaStage == 1, 8},
        {13, LiStage == 1, 14},
        {19, EnStage == 1, 20},
    };
    for (const Relabel& r : relabels) {
      if (window.CurrentTrack() == r.from && r.passes) {
        window.SetCurrentTrack(r.to);
        ShowTrack(r.to);
      }
    }
  }
  RunScript();
}

} // namespace orvalis
