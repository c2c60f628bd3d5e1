#pragma once

#include <cstdint>
#include <string>

#include "FakeAudio.h"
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

  SimulatedClock clock;
  FakeAudio audio;
  PathLookup files;
  StemFolder folder;
  RecordingWindow window;
  Engine engine;
  int64_t frame = 0;
};

} // namespace orvalis::testing
