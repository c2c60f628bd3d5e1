#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "FakeAudio.h"
#include "StemFolder.h"
#include "engine/Clock.h"
#include "player/EventLog.h"
#include "player/Program.h"

namespace orvalis::testing {

// The program (engine, track table, player, names) on the simulated clock and the fake
// audio library, its session started, with a data folder for the stems. Frame k runs EngineTick at
// ceil(k * 10^9 / 60) ns and then mixes 735 sample frames. With `checkInvariants` set,
// every frame checks: no slot of any module still holds a request after the script call,
// no two live voices share a slot, and every voice with a stream has exactly one open
// stream in the library.
class TrackHarness {
public:
  TrackHarness();

  // Writes a file for every stem any script or interlude can ask for: stems played once
  // last onceSeconds, looped ones loopSeconds, unless `lengths` names them. Names listed
  // in `missing` get no file.
  void AddAllStems(double onceSeconds = 4.0, double loopSeconds = 20.0,
                   const std::map<std::string, double>& lengths = {},
                   const std::vector<std::string>& missing = {});
  // Adds one stem file with a length in seconds.
  std::string AddStem(const std::string& name, double seconds);
  // Selects the row and presses Play in the present frame.
  void Play(int32_t row);
  void RunTo(int64_t frame);
  void RunFrames(int64_t count) { RunTo(frame + count); }
  void RunSeconds(double seconds) { RunFrames(static_cast<int64_t>(seconds * 60.0)); }
  // Runs frames until pred() holds after a frame, at most `limit` frames; false on time-out.
  template <typename Pred> bool RunUntil(Pred pred, int64_t limit) {
    for (int64_t i = 0; i < limit; ++i) {
      RunFrames(1);
      if (pred())
        return true;
    }
    return false;
  }
  void CheckInvariants();
  // Lines of the event log that contain `text`.
  std::vector<std::string> LinesWith(const std::string& text) const;

  SimulatedClock clock;
  FakeAudio audio;
  StemFolder folder;
  EventLog events;
  Program program;
  Engine& engine = program.engine;
  TrackTable& tracks = program.tracks;
  Player& player = program.player;
  int64_t frame = 0;
  bool checkInvariants = true;
};

} // namespace orvalis::testing
