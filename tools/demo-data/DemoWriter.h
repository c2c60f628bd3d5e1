#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DemoSynth.h"
#include "platform/Result.h"

namespace orvalis::demo {

struct StemRequest {
  std::string name;
  bool looped = false;
};

// Writes DIR/M3DATA: every requested stem in the sub-folder named by its first four
// characters, the files by which the game's folder is recognised, and a note that this is
// demo material. Encodes on every core. Fails with a message naming the file that could
// not be written.
Status WriteDemoData(const std::string& dir, const std::vector<StemRequest>& stems, uint32_t seed,
                     bool shortSet);

// Writes one recipe to path as MP3 or 16-bit WAV, through a temporary file.
Status WriteStem(const Recipe& recipe, const std::string& path);

} // namespace orvalis::demo
