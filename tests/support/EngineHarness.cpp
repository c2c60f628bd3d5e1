/*
 * Drives an engine frame by frame on simulated time: the constructor wires the fakes to it, and
 * RunTo then sets the clock, ticks the engine and mixes one block for each frame.
 */
#include "EngineHarness.h"

#include <cmath>

namespace orvalis::testing {

EngineHarness::EngineHarness() : engine(clock, audio, files) {
  engine.AttachWindow(window);
  engine.AttachEvents(events);
  engine.DataFolder = folder.Path();
  engine.StartClock();
  audio.Init(-1, 44100, engine.Notices());
}

std::string EngineHarness::AddStem(const std::string& name, double seconds,
                                   const std::string& ext) {
  const std::string path = folder.AddStem(name, ext);
  audio.SetLength(path, static_cast<int64_t>(std::llround(seconds * 44100.0)));
  return path;
}

void EngineHarness::SkipTime(int64_t nanoseconds) {
  skipped += nanoseconds;
  // The clock moves at once while `frame` stays; RunTo adds the same sum to later frames, so time
  // never runs back to the unskipped schedule.
  clock.Set(SimulatedFrameTime(frame) + skipped);
}

void EngineHarness::RunTo(int64_t last) {
  while (frame < last) {
    ++frame;
    clock.Set(SimulatedFrameTime(frame) + skipped);
    engine.EngineTick();
    audio.Advance(kSamplesPerFrame);
  }
}

} // namespace orvalis::testing
