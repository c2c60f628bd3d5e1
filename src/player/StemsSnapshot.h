#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvalis {

class Engine;
class Player;

enum class StemsStage : uint8_t { Opening, Section, Interlude, Advancing, Stopped, Paused };

enum class LaneState : uint8_t { FadingIn, Holding, FadingOut, Paused, Missing };

// One live voice (or a stem found missing within the last second) as the stems view shows
// it. Times are seconds; passLength is 0 when the file does not announce its length.
struct StemLane {
  uint64_t voice = 0; // the voice's serial number; 0 for a missing stem
  std::string stem;
  std::string group; // the script's group of the stem; empty for a stem on its own
  bool looped = false;
  LaneState state = LaneState::Holding;
  float volume = 0.0f; // 0 .. 1
  double passTime = 0.0;
  double passLength = 0.0;
  uint32_t loopPasses = 0;
};

// When a stems view, told of each frame of the main window (60 times a second), takes and
// shows a snapshot: at every second frame, 30 times a second. The same for both windows.
class StemsRefresh {
public:
  bool Due() {
    skipped_ = !skipped_;
    return !skipped_;
  }

private:
  bool skipped_ = false;
};

// What plays now: the track, the stage, the seconds left of the section or interlude and
// one lane per live voice in the order the voices were made (missing stems last).
struct StemsSnapshot {
  int32_t row = -1;
  std::string track; // the name the user sees
  StemsStage stage = StemsStage::Stopped;
  uint32_t secondsLeft = 0;
  uint32_t performance = 0; // the performance number in use
  std::vector<StemLane> lanes;
};

// Reads the engine and the player without changing either; the audio library is only
// asked for volumes and lengths.
StemsSnapshot TakeStemsSnapshot(Engine& engine, const Player& player);

// "m:ss".
std::string MinutesSeconds(uint32_t seconds);

const char* StageText(StemsStage stage);
const char* LaneStateText(LaneState state);

} // namespace orvalis
