#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvalis::demo {

// What a demo stem sounds like, chosen from its name.
enum class Sound : uint8_t {
  Piece,  // a long opening or ending piece: a slow chord progression with a melody
  Pad,    // a sustained chord
  Pulse,  // a rhythm loop: short notes on a beat
  Phrase, // a short melodic phrase
  Accent, // a stinger, a hit, a voice: one short distinct sound
};

// How one stem is made and stored.
struct Recipe {
  std::string name;
  Sound sound = Sound::Accent;
  double seconds = 1.0;
  uint32_t rate = 44100;
  int channels = 1;
  bool wav = false;      // otherwise MP3
  std::string extension; // ".mp3", ".wav" or none
  double rootHz = 220.0; // the key of the stem's track family
  uint32_t seed = 0;     // varies the notes of the stem
};

// Chooses the sound, length, format and key of a stem from its name, deterministically
// from the seed. With shortSet every stem lasts a few seconds at most.
Recipe Plan(const std::string& name, bool looped, uint32_t seed, bool shortSet);

// The samples of the recipe, interleaved when stereo, in -1 .. 1.
std::vector<float> Synthesize(const Recipe& recipe);

} // namespace orvalis::demo
