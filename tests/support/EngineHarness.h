#pragma once

#include <cstdint>
#include <string>

#include "FakeAudio.h"
#include "RecordingEvents.h"
#include "RecordingWindow.h"
#include "StemFolder.h"
#include "engine/Clock.h"
#include "engine/uVariables.h"
#include "platform/PathLookup.h"

namespace orvalis::testing {

// A fresh engine on the simulated clock, the fake audio library, a recording window and a
// temporary data folder. Frame k runs EngineTick at ceil(k * 10^9 / 60) ns and then mixes
// 735 sample frames, as the render tool does.
class EngineHarness {
public:
  EngineHarness();

  // Adds a stem file and gives it a length in seconds.
  std::string AddStem(const std::string& name, double seconds, const std::string& ext = ".mp3");
  // Runs frames until `frame` has run (frame 0 is the start: only its block is mixed).
  void RunTo(int64_t frame);
  void RunFrames(int64_t count) { RunTo(frame + count); }
  // Mixes the block of the present frame; called for frame 0 after the test's own start.
  void MixBlock() { audio.Advance(kSamplesPerFrame); }
  // Lets `nanoseconds` pass before the next frame, with no frame in between (a pause or a
  // stalled timer); every later frame comes that much later.
  void SkipTime(int64_t nanoseconds);
  // The instant of the present frame.
  int64_t Now() const { return clock.NowNanoseconds(); }

  SimulatedClock clock;
  FakeAudio audio;
  PathLookup files;
  StemFolder folder;
  RecordingWindow window;
  RecordingEvents events;
  Engine engine;
  int64_t frame = 0;
  int64_t skipped = 0; // nanoseconds added to every frame's instant by SkipTime
};

} // namespace orvalis::testing
