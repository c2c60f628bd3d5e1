#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "UserInput.h"

namespace orvalis::render {

class EventFile;
class SoundFile;
class Timeline;

// What is played: a track from the start, for a simulated time, with the user's input.
struct RunSettings {
  int32_t row = -1;
  std::string dataFolder;
  int64_t seconds = 180;
  bool autoAdvance = false;
  std::vector<TimedInput> inputs; // in command-line order
  int64_t fadeSeconds = 0;        // the last seconds of the sound fade to silence; 0 for a cut
  uint32_t seed = 0;              // the performance: where the scripts' randomness starts
};

// Where a run goes; each output may be missing.
struct RunOutputs {
  SoundFile* sound = nullptr;
  EventFile* events = nullptr;
  Timeline* timeline = nullptr;
};

// Called after each frame with its number and the run's frame count.
using RunProgress = std::function<void(int64_t frame, int64_t frames)>;

// Plays the run on a private engine and offline mixer on the simulated clock. Frame 0
// selects the row and presses Play; frame k >= 1 runs the user's input of frame k and
// then, unless paused, EngineTick at ceil(k * 10^9 / 60) ns; after each frame exactly 735
// sample frames are mixed. Throws std::runtime_error("interrupted") at the first frame
// that finds `stop` set, and what the outputs throw.
void Run(const RunSettings& settings, const RunOutputs& outputs, const std::atomic<int>& stop,
         const RunProgress& progress);

} // namespace orvalis::render
