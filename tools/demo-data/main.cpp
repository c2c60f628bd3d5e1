// orvalis-demo-data: writes synthetic stems under every name Orvalis plays, so that it can
// be tried without the game.

#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "DemoWriter.h"
#include "audio/MixerAudio.h"
#include "engine/Clock.h"
#include "platform/System.h"
#include "player/Program.h"

namespace {

const char* const kUsage =
    "Usage: orvalis-demo-data DIR [--short] [--seed N]\n"
    "\n"
    "Writes DIR/M3DATA with a synthesised sound for every stem that Orvalis can play, and\n"
    "the files by which it recognises a game folder. Demo material only: nothing of the\n"
    "game is in it. Start Orvalis with --data-folder DIR to hear it.\n"
    "  --short    every stem lasts a few seconds at most (for quick tests)\n"
    "  --seed N   vary the sounds (default 1); the same seed makes the same files\n";

// Returns its status, so a caller can report a problem and leave main in one statement: 2 for bad
// arguments, 1 for a failed write.
[[nodiscard]] int Fail(int status, const std::string& message) {
  std::cerr << "orvalis-demo-data: error: " << message << "\n";
  return status;
}

// A seed: decimal digits only, at most 4294967295.
[[nodiscard]] std::optional<uint32_t> ParseSeed(const std::string& text) {
  // Ten digits are the most that 4294967295 needs, and leading zeros count towards them.
  if (text.empty() || text.size() > 10)
    return std::nullopt;
  // The sum is wider than the result: ten digits reach at most 9999999999, which 64 bits hold, so
  // 4294967296 is seen as too large below instead of wrapping to 0.
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value > UINT32_MAX)
    return std::nullopt;
  return static_cast<uint32_t>(value);
}

// Every stem any script or interlude asks for, from the track table itself.
std::vector<orvalis::demo::StemRequest> AllStems() {
  orvalis::SimulatedClock clock;
  // The mixer, over half a megabyte, is not for the stack.
  const auto audio =
      std::make_unique<orvalis::audio::MixerAudio>(orvalis::audio::AudioOutput::Offline);
  // The program is built only to read its track table. It is declared last, so it is destroyed
  // before the clock and the audio it was given.
  const orvalis::Program program(clock, *audio, "");
  std::vector<orvalis::demo::StemRequest> stems;
  for (const orvalis::Stem& stem : program.tracks.AllStems())
    stems.push_back({stem.name, stem.play == orvalis::Play::Loop});
  return stems;
}

} // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = orvalis::ProgramArguments(argc, argv);
  std::string dir;
  bool shortSet = false;
  uint32_t seed = 1;
  // Arguments are handled strictly from left to right: --help after a bad option is not reached,
  // and a repeated --seed overrides the one before.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--version") {
      std::cout << "orvalis-demo-data " << ORVALIS_VERSION << "\n";
      return 0;
    }
    if (arg == "--short") {
      shortSet = true;
    } else if (arg == "--seed") {
      if (i + 1 >= args.size())
        return Fail(2, "--seed needs a value");
      // Stepping i here consumes the value, so the loop doesn't take it for the folder; the
      // message below then finds the same text at args[i].
      const std::optional<uint32_t> value = ParseSeed(args[++i]);
      if (!value)
        return Fail(2, "bad seed \"" + args[i] + "\" (a number 0 .. 4294967295)");
      seed = *value;
    } else if (!arg.empty() && arg[0] == '-') {
      return Fail(2, "unknown option '" + arg + "' (see --help)");
    } else if (dir.empty()) {
      dir = arg;
    } else {
      return Fail(2, "only one folder may be given");
    }
  }
  if (dir.empty())
    return Fail(2, "no folder given (see --help)");
  // The stems are collected only now, so bad arguments end the run before a mixer is built.
  if (const orvalis::Status written = orvalis::demo::WriteDemoData(dir, AllStems(), seed, shortSet);
      !written)
    return Fail(1, written.Error());
  return 0;
}
