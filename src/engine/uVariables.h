#pragma once

// uVariables: Engine, the engine-wide state every module shares, and its clock steps.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/AudioLibrary.h"
#include "engine/Clock.h"
#include "engine/EventSink.h"
#include "engine/NoticeQueue.h"
#include "engine/WindowOperations.h"
#include "engine/uExtra.h"
#include "engine/uSoundManager.h"
#include "platform/PathLookup.h"

namespace orvalis {

// The engine-wide state that scripts, pickers, voices and the window share, with the clock
// steps that advance it. One object per program (or per test), made by its owner and
// handed to whoever needs it. Everything here runs on the UI thread.
class Engine {
public:
  Engine(Clock& clock, AudioLibrary& audio, PathLookup& files);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  // The window whose state EngineTick and the scripts use; set once by its owner.
  void AttachWindow(WindowOperations& window) { window_ = &window; }
  WindowOperations& Window() { return *window_; }
  void AttachEvents(EventSink& events) { events_ = &events; }
  EventSink& Events() { return *events_; }
  AudioLibrary& Audio() { return audio_; }
  NoticeQueue& Notices() { return notices_; }

  void StartClock();
  void ResumeClock();
  void EngineTick();
  // Applies the end and loop-pass notices the audio library has raised so far, in the order
  // they came. EngineTick does this first; so does every handler of the window before it
  // touches a voice, so that user input sees each voice as its stream stands.
  void ApplyNotices();
  uint32_t RandomBelow(uint32_t range);

  // A new voice on ActiveVoices for the stem `name`, its file resolved under DataFolder.
  TVoice* CreateVoice(const std::string& name, StemSlot& slot);
  // Takes the voice off ActiveVoices and destroys it.
  void DestroyVoice(TVoice* voice);
  // Calls f on every live voice from the last to the first; f may destroy its voice.
  void ForEachVoiceDownward(const std::function<void(TVoice&)>& f);

  uint16_t TickDelta = 0;
  uint16_t SectionCountdown = 0;
  uint16_t SectionPhase = 0;
  uint8_t SilentInterlude = 0;
  uint8_t AutoAdvance = 0;
  uint16_t InterludeKind = 0;
  uint8_t TrackStarting = 0;
  std::function<void()> CurrentScript;
  std::vector<std::unique_ptr<TVoice>> ActiveVoices;
  std::string DataFolder; // ends in '/'
  uint8_t PickerFired = 0;
  uint8_t PickerWrapped = 0;
  uint32_t RandomSeed = 0;
  // The performance: the RandomSeed the run started from (0, as after every start, unless
  // another was asked for). Shown by the stems view; the engine never reads it.
  uint32_t PerformanceNumber = 0;

  // Bookkeeping for whoever watches the engine (the stems view); nothing the engine does
  // depends on it. SectionSwitches counts every SwitchSection; RecentlyMissing holds the
  // stems found missing in the last second, oldest first.
  struct MissedStem {
    std::string name;
    int64_t at; // clock nanoseconds
  };
  uint32_t SectionSwitches = 0;
  std::vector<MissedStem> RecentlyMissing;
  void NoteMissing(const std::string& name);
  int64_t NowNanoseconds() const;

  // Stage bytes of the scripts, read by EngineTick's relabel steps.
  uint8_t LeisStage = 1;
  uint8_t MaStage = 0;
  uint8_t LiStage = 0;
  uint8_t EnStage = 0;

  // The interlude's stems and pickers, shared by every track that plays interludes.
  InterludeStems Interlude;

private:
  void CountTime();
  void AfterVoices();
  void ShowTrack(int32_t row);
  void RunScript();

  Clock& clock_;
  AudioLibrary& audio_;
  PathLookup& files_;
  WindowOperations* window_ = nullptr;
  EventSink noEvents_;
  EventSink* events_ = &noEvents_;
  NoticeQueue notices_;

  // The clock: TickBase is the instant of the last StartClock or ResumeClock plus the whole
  // ticks counted since then; the seconds not yet taken off SectionCountdown are carried in
  // nanoseconds.
  int64_t clockOrigin_ = 0;
  int64_t ticksCounted_ = 0;
  int64_t lastNow_ = 0;
  int64_t secondsCarry_ = 0;
  uint64_t voicesMade_ = 0;
};

} // namespace orvalis
