#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Result.h"

namespace orvalis {
class Player;
class TrackNames;
} // namespace orvalis

namespace orvalis::render {

// One thing a user does in the window during a run (--at).
struct UserAction {
  enum class Kind : uint8_t {
    Select,      // a click on row `value`
    Unselect,    // a click on the empty part of the list
    Play,        // the buttons
    Pause,       //
    Stop,        //
    DoubleClick, // on row `value`
    Key,         // the virtual-key code `value`, pressed in the list
    Rename,      // row `value` to `text` through the popup menu
    Restore,     // Restore name on row `value`
    AutoAdvance, // Options > Auto advance
    Volume,      // the volume bar moved to `value`
  };
  Kind kind = Kind::Play;
  int32_t value = 0;
  std::string text;
};

// The actions of one --at, run in the order given at the start of frame `frame`.
struct TimedInput {
  std::string argument; // as given, for messages
  int64_t frame = 0;
  std::vector<UserAction> actions;
};

// "T:ACTION[,ACTION...]"; fails with a one-line message naming the argument.
Result<TimedInput> ParseTimedInput(const std::string& argument);

// A time of --at as a frame at 60 frames a second: "95s", "12m", "1h30m", "1.5s", plain
// seconds ("95"), or "f120" for frame 120. Fails when the text is no time or does not fall
// on a frame.
Result<int64_t> ParseInputTime(const std::string& text);

// Fails unless the input falls in frames 1 .. frames - 1 of the run (frame 0 is the start:
// the row selected and Play pressed).
Status CheckInsideRun(const TimedInput& input, int64_t frames);

// Does what the user does, through the handlers the window calls for it. A greyed button
// ignores its click, as it does in the window.
void Perform(const UserAction& action, Player& player, TrackNames& names);

} // namespace orvalis::render
