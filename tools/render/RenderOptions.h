#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Result.h"
#include "render/UserInput.h"

namespace orvalis::render {

struct RenderOptions {
  int32_t row = -1;
  std::string dataFolder; // empty: detect the game
  int64_t seconds = 180;  // simulated time to render
  bool autoAdvance = false;
  std::string out;         // audio file; empty for none
  int64_t fadeSeconds = 0; // the fade at the end of the sound; 0 for a cut
  int quality = -1;        // of MP3 and Opus, 0 .. 10; -1 for the default
  uint32_t seed = 0;       // the performance
  std::string events;      // event log; empty for none
  std::string timeline;    // SVG lane chart; empty for none
  bool progress = false;
  bool progressGiven = false;
  bool verbose = false; // let the decoder libraries print their messages
  bool help = false;
  bool version = false;
  std::vector<TimedInput> inputs; // --at, in command-line order
};

// Parses the command line (without the program name); fails with a message naming the bad
// argument.
Result<RenderOptions> ParseRenderOptions(const std::vector<std::string>& args);

// A time written as --at takes it ("90s", "12m", "8h30m", "1.5m", "95") as whole seconds;
// nullopt for anything else, a fraction of a second or no time at all.
[[nodiscard]] std::optional<int64_t> ParseDuration(const std::string& text);

// A decimal number 0 .. most; nullopt for anything else.
[[nodiscard]] std::optional<uint64_t> ParseNumber(const std::string& text, uint64_t most);

// A row from its default name (any letter case) or its number 0 .. 26; -1 for neither.
[[nodiscard]] int32_t ParseTrack(const std::string& text);

extern const char* const kRenderUsage;

} // namespace orvalis::render
