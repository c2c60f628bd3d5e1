/*
 * Makes demo sounds from nothing but a stem's name and a seed. Plan hashes both into a generator
 * and draws the recipe from it; Synthesize starts a second generator from the recipe's own seed
 * and adds sine notes into one float buffer. Every draw advances the generator, so adding,
 * dropping or reordering a draw changes what all later draws give for the same seed.
 */
#include "DemoSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace orvalis::demo {

namespace {

// A small deterministic generator (xorshift), so the same seed makes the same files.
struct Random {
  // Must not be 0: shifts and XORs would keep it at 0 for good. Hash and Synthesize both put 1 in
  // its place.
  uint32_t state;
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  // Uses the low 24 bits over 2^24, so the result can be 0 but never reaches 1.
  double Unit() { return (Next() & 0xFFFFFF) / double(0x1000000); }
  double Between(double lo, double hi) { return lo + (hi - lo) * Unit(); }
  // Gives 0 to n - 1; n must be positive, as it is the divisor.
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

// FNV-1a with the seed mixed into the start value. Reading bytes as unsigned keeps the result the
// same whether or not char is signed.
uint32_t Hash(const std::string& text, uint32_t seed) {
  uint32_t h = 2166136261u ^ seed;
  for (unsigned char c : text)
    h = (h ^ c) * 16777619u;
  return h ? h : 1;
}

bool Has(const std::string& name, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(),
                     [&](const char* w) { return name.find(w) != std::string::npos; });
}

// Each track family in its own key.
double RootOf(const std::string& name) {
  struct Family {
    const char* prefix;
    double hz;
  };
  static constexpr std::array<Family, 9> families = {{{"LEIS", 220.0},
                                                      {"LEOF", 146.83},
                                                      {"MA_", 164.81},
                                                      {"LI_", 174.61},
                                                      {"EN_", 196.0},
                                                      {"NA_", 130.81},
                                                      {"TOHO", 233.08},
                                                      {"TOHB", 116.54},
                                                      {"HOLO", 246.94}}};
  // rfind from position 0 can match only at the start of the name.
  for (const Family& f : families)
    if (name.rfind(f.prefix, 0) == 0)
      return f.hz;
  return 207.65;
}

Sound SoundOf(const std::string& name, bool looped) {
  // The order of these tests decides names that fit several. A looped stem is never a Piece, and a
  // looped name with "pad" stays a Pad because that test comes before the one for loops.
  if (Has(name, {"_full", "THEME_C", "LEIS_SAAV1", "TOHO_MUSIC2", "NA_SCENE12", "Endgame"}) &&
      !looped)
    return Sound::Piece;
  if (Has(name, {"pad", "ghost"}))
    return Sound::Pad;
  if (looped || Has(name, {"16ths", "rhythm", "bass", "ostinato", "orch", "drum", "perc"}))
    return Sound::Pulse;
  if (Has(name, {"mldy", "pipe", "sheet", "strings", "harp", "pizz", "zither", "saav", "_to", "_ed",
                 "_am", "_na", "vona", "_jn", "melody"}))
    return Sound::Phrase;
  return Sound::Accent;
}

double Semitones(double root, int steps) {
  return root * std::pow(2.0, steps / 12.0);
}

// A note: a few harmonics under an attack-release envelope, added into out.
void AddNote(std::vector<float>& out, int channels, uint32_t rate, double start, double length,
             double hz, double gain, double brightness) {
  // The note is added to what the buffer already holds, so chords come from repeated calls.
  // Whatever runs past the buffer's end is dropped; start must not be negative.
  const auto first = static_cast<size_t>(start * rate);
  const auto count = static_cast<size_t>(length * rate);
  const size_t frames = out.size() / static_cast<size_t>(channels);
  const double attack = std::min(0.02 + length * 0.1, 0.5);
  std::array<double, 4> weights{};
  // Higher harmonics fade faster the lower the brightness: 0.5 gives 1, 0.25, 0.083 and 0.031.
  for (size_t h = 0; h < weights.size(); ++h)
    weights[h] = std::pow(brightness, static_cast<double>(h)) / static_cast<double>(h + 1);
  const double phaseStep = 2.0 * std::numbers::pi * hz / rate;
  for (size_t i = 0; i < count && first + i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    // Linear rise, decay to about 5% at the end, and a linear fade over the last 50 ms. The note
    // starts at zero and ends near it, which avoids clicks.
    const double env = std::min(1.0, t / attack) * std::exp(-3.0 * t / length) *
                       std::min(1.0, (length - t) / 0.05);
    const double phase = phaseStep * static_cast<double>(i);
    double v = 0.0;
    for (size_t h = 0; h < weights.size(); ++h)
      v += std::sin(phase * static_cast<double>(h + 1)) * weights[h];
    const float sample = static_cast<float>(v * env * gain);
    for (int c = 0; c < channels; ++c)
      out[(first + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] += sample;
  }
}

constexpr std::array<int, 7> kScale = {0, 2, 3, 5, 7, 8, 10}; // natural minor

// Integer division truncates toward zero, so negative degrees are shifted by 6 to round down and
// keep the index in 0 to 6. Degree -1 gives octave -1, index 6 and 10 - 12 = -2 semitones; degree
// 9 gives 3 + 12 = 15.
int ScaleStep(int degree) {
  const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
  return kScale[static_cast<size_t>(degree - octave * 7)] + 12 * octave;
}

} // namespace

Recipe Plan(const std::string& name, bool looped, uint32_t seed, bool shortSet) {
  Random random{Hash(name, seed)};
  Recipe r;
  r.name = name;
  r.sound = SoundOf(name, looped);
  r.rootHz = RootOf(name);
  // Drawn before the length and format, so changing those draws leaves the notes' seed alone.
  r.seed = random.Next();
  switch (r.sound) {
  case Sound::Piece:
    r.seconds = random.Between(60.0, 150.0);
    break;
  case Sound::Pad:
  case Sound::Pulse:
    r.seconds = random.Between(8.0, 30.0);
    break;
  case Sound::Phrase:
    r.seconds = random.Between(2.0, 10.0);
    break;
  case Sound::Accent:
    r.seconds = random.Between(1.0, 4.0);
    break;
  }
  // The extra draw happens only for a short set, so rate and extension can also differ from the
  // full set's.
  if (shortSet)
    r.seconds = std::min(r.seconds, random.Between(1.0, 3.0));
  // Mostly MP3; one short sound in three a ".wav"; pads in stereo, the rest mono; some at
  // 22050 Hz; some without an extension.
  r.wav = r.sound == Sound::Accent && random.Below(3) == 0;
  r.channels = r.sound == Sound::Pad || r.sound == Sound::Piece ? 2 : 1;
  r.rate = random.Below(5) == 0 ? 22050 : 44100;
  // An empty extension does not change the encoding, which follows wav alone.
  r.extension = random.Below(8) == 0 ? "" : (r.wav ? ".wav" : ".mp3");
  return r;
}

std::vector<float> Synthesize(const Recipe& r) {
  Random random{r.seed ? r.seed : 1};
  const auto frames = static_cast<size_t>(r.seconds * r.rate);
  std::vector<float> out(frames * static_cast<size_t>(r.channels), 0.0f);
  // Taken from the whole frames, so notes fade out where the buffer really ends.
  const double length = static_cast<double>(frames) / r.rate;
  switch (r.sound) {
  case Sound::Pad: {
    const int base = random.Below(4);
    // Every other scale degree makes a triad: base 0 gives 0, 3 and 7 semitones, base 2 gives 3, 7
    // and 10.
    for (int degree : {0, 2, 4})
      AddNote(out, r.channels, r.rate, 0.0, length, Semitones(r.rootHz, ScaleStep(base + degree)),
              0.18, 0.3);
    break;
  }
  case Sound::Piece: {
    const double chordLength = 6.0;
    // Chords last up to 7.2 s but start every 6 s, so each overlaps the next by 1.2 s; the min
    // lets the last one fade out within the buffer.
    for (double t = 0.0; t < length; t += chordLength) {
      const int base = random.Below(5);
      for (int degree : {0, 2, 4})
        AddNote(out, r.channels, r.rate, t, std::min(chordLength * 1.2, length - t),
                Semitones(r.rootHz, ScaleStep(base + degree) - 12), 0.12, 0.3);
      for (double n = t; n < t + chordLength && n < length - 0.5; n += 0.75)
        AddNote(out, r.channels, r.rate, n, 0.7,
                Semitones(r.rootHz, ScaleStep(base + random.Below(8)) + 12), 0.1, 0.5);
    }
    break;
  }
  case Sound::Pulse: {
    // Half a beat at 90, 105, 120 or 135 per minute: 120 gives 0.25 s.
    const double beat = 60.0 / (90.0 + random.Below(4) * 15.0) / 2.0;
    const int pitch = ScaleStep(random.Below(5)) - 12;
    for (double t = 0.0; t + beat <= length; t += beat)
      AddNote(out, r.channels, r.rate, t, beat * 0.8, Semitones(r.rootHz, pitch), 0.35, 0.7);
    break;
  }
  case Sound::Phrase: {
    const int notes = 3 + random.Below(5);
    const double step = length / notes;
    for (int i = 0; i < notes; ++i)
      AddNote(out, r.channels, r.rate, i * step, step * 0.95,
              Semitones(r.rootHz, ScaleStep(random.Below(10)) + 12), 0.3, 0.4);
    break;
  }
  case Sound::Accent: {
    // The highest draw, 13, is 22 + 12 = 34 semitones up, about 1760 Hz from the highest root. The
    // second note's fourth harmonic is then near 10560 Hz, just under half of the 22050 Hz rate; a
    // wider range would alias.
    const double hz = Semitones(r.rootHz, ScaleStep(random.Below(14)) + 12);
    AddNote(out, r.channels, r.rate, 0.0, length, hz, 0.4, 0.8);
    AddNote(out, r.channels, r.rate, 0.0, length * 0.5, hz * 1.5, 0.2, 0.6);
    break;
  }
  }
  // With the gains above, even the loudest sums, in Piece and Accent, stay near 0.99. The clamp
  // starts to cut once a gain or brightness is raised.
  for (float& s : out)
    s = std::clamp(s, -1.0f, 1.0f);
  return out;
}

} // namespace orvalis::demo
