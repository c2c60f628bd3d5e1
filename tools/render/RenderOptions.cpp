/*
 * Turns the renderer's command line into a RenderOptions, or into a message about the first
 * problem found. One pass over the arguments converts each value through the small parsers for
 * times, tracks and numbers; conditions that involve several options are checked after it, because
 * options may come in any order. Nothing is opened or written here.
 */
#include "RenderOptions.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "platform/Text.h"
#include "render/SoundFile.h"
#include "render/UserInput.h"
#include "scripts/TrackTable.h"

namespace orvalis::render {

// The defaults and ranges in this text are repeated by hand: 3m is the 180 of
// RenderOptions::seconds, for example, and must change with it.
const char* const kRenderUsage =
    "Usage: orvalis-render --track NAME|ROW [--data-folder DIR] [--duration D]\n"
    "                      [--auto-advance] [--out FILE] [--events FILE]\n"
    "                      [--timeline FILE.svg] [--progress] [--at T:ACTION[,ACTION...]]...\n"
    "                      [--fade-out D] [--quality Q] [--seed N] [--verbose]\n"
    "\n"
    "Plays a track of Orvalis on a simulated clock, as fast as the machine allows.\n"
    "  --track NAME|ROW    the track: its default name (any case) or its row 0..26\n"
    "  --data-folder DIR   the game's folder or its M3DATA folder (default: detected)\n"
    "  --duration D        simulated time in whole seconds, written as the times of --at:\n"
    "                      90s, 12m, 2h, 8h30m, 1.5m (default 3m)\n"
    "  --auto-advance      move on to the next track as the player does\n"
    "  --out FILE          write the sound, stereo: .wav (16-bit), .flac, .mp3, or .opus\n"
    "                      or .ogg (Opus in Ogg, resampled to 48 kHz); the others 44.1 kHz\n"
    "  --fade-out D        fade the last D of the sound to silence (like 10s; default: a cut)\n"
    "  --quality Q         MP3 and Opus quality, 0 (smallest) to 10 (best); default 7\n"
    "  --seed N            the performance: the scripts' randomness starts at N, 0 to\n"
    "                      4294967295 (default 0, as the player after its start); the same\n"
    "                      N and options give the same file\n"
    "  --events FILE       write the event log, one tab-separated line per event\n"
    "  --timeline FILE     write the run as an SVG chart: a lane per stem, a bar per voice\n"
    "  --progress          show progress (the default when stderr is a terminal)\n"
    "  --at T:ACTION[,ACTION...]\n"
    "                      at time T, before that frame's engine tick, do in order what a\n"
    "                      user does in the window; repeatable. T: 95s, 12m, 1h30m, 1.5s,\n"
    "                      plain seconds, or fN for frame N (60 a second), inside the run.\n"
    "                      ACTION, with R a row 0..26: select:R, unselect, play, pause,\n"
    "                      stop, dblclick:R, key:enter|space|left|right|up|down|a..z,\n"
    "                      rename:R:TEXT (no comma), restore:R, autoadvance, volume:0..10000.\n"
    "                      Renames last for this run only; in a name each line break or\n"
    "                      other control character becomes a space.\n"
    "  --verbose           let the decoders print what they find wrong in a stem\n"
    "  --help, --version\n"
    "\n"
    "At least one of --out, --events and --timeline is needed; a --timeline file's name ends\n"
    "in .svg. A FIFO or a device (/dev/null) is written as it is (the sound as WAV unless its\n"
    "name ends in another format's extension); a file is replaced, or made, only when the run\n"
    "is complete.\n"
    "Exit status: 0 done, 1 failed while running, 2 bad input, 128+N stopped by signal N.\n";

namespace {

// The options followed by a value.
const std::array<std::string_view, 10> kOptionsWithValue = {
    "--track",   "--data-folder", "--duration", "--out",      "--fade-out",
    "--quality", "--seed",        "--events",   "--timeline", "--at"};

} // namespace

// ParseInputTime answers in frames, 60 to the second, so whole seconds are the multiples of 60:
// "1.5m" is 5400 frames and gives 90, while "1.5s" is 90 frames and is refused. Zero is refused
// too, so neither a run nor a requested fade can have no length.
std::optional<int64_t> ParseDuration(const std::string& text) {
  const Result<int64_t> frame = ParseInputTime(text);
  constexpr int64_t kFramesPerSecond = 60; // of the simulated clock
  if (!frame || *frame <= 0 || *frame % kFramesPerSecond != 0)
    return std::nullopt;
  return *frame / kFramesPerSecond;
}

// Names are tried before numbers, so a track whose name was made of digits would be found by its
// name.
int32_t ParseTrack(const std::string& text) {
  for (int32_t row = 0; row < kTrackCount; ++row)
    if (SameIgnoringCase(text, DefaultTrackNames[static_cast<size_t>(row)]))
      return row;
  // Two digits are enough for every row and keep the sum at 99 or less. "07" is row 7, but "007"
  // is refused.
  if (text.empty() || text.size() > 2)
    return -1;
  int32_t row = 0;
  for (char c : text) {
    // The cast matters: isdigit is undefined for a negative char, which a byte of a UTF-8 name can
    // be.
    if (!std::isdigit(static_cast<unsigned char>(c)))
      return -1;
    row = row * 10 + (c - '0');
  }
  // A number past the table, such as 27 or 99, gives the same -1 as an unknown name.
  return row < kTrackCount ? row : -1;
}

// Serves both --quality and --seed, with the limit given by the caller. Signs, spaces and an empty
// text are refused, not read as 0.
std::optional<uint64_t> ParseNumber(const std::string& text, uint64_t most) {
  // Ten digits can't overflow the 64-bit sum, so the limit needs testing only once, at the end. A
  // caller whose limit has more than ten digits could not reach it.
  if (text.empty() || text.size() > 10)
    return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c)))
      return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value > most)
    return std::nullopt;
  return value;
}

// A repeated option replaces its earlier value, except --at, which adds another input each time.
Result<RenderOptions> ParseRenderOptions(const std::vector<std::string>& args) {
  RenderOptions options;
  bool trackGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string value;
    // The value is fetched here for all the options that have one, so a new option of that sort
    // must be entered in kOptionsWithValue as well as in the chain below; otherwise its value
    // stays empty and the next argument is parsed by itself.
    if (std::find(kOptionsWithValue.begin(), kOptionsWithValue.end(), arg) !=
        kOptionsWithValue.end()) {
      if (i + 1 >= args.size())
        return Failure{arg + " needs a value"};
      // Whatever follows is taken as the value, even if it begins with a dash: "--out --progress"
      // names a file. The reference arg stays on the option although i moves on.
      value = args[++i];
    }
    // Help and version are only noted, so a bad argument later on the line still fails.
    if (arg == "--help") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--track") {
      const std::string& name = value;
      options.row = ParseTrack(name);
      if (options.row < 0)
        return Failure{"unknown track \"" + name + "\" (a default name or 0..26)"};
      trackGiven = true;
    } else if (arg == "--data-folder") {
      options.dataFolder = value;
      // An empty folder stands for detection in RenderOptions, so one given explicitly is refused
      // instead of being silently searched for.
      if (options.dataFolder.empty())
        return Failure{"--data-folder needs a folder"};
    } else if (arg == "--duration") {
      const std::string& text = value;
      const auto seconds = ParseDuration(text);
      if (!seconds)
        return Failure{"bad duration \"" + text +
                       "\" (like 90s, 12m, 2h, 8h30m or 1.5m; whole seconds)"};
      options.seconds = *seconds;
    } else if (arg == "--auto-advance") {
      options.autoAdvance = true;
    } else if (arg == "--out") {
      options.out = value;
    } else if (arg == "--fade-out") {
      const std::string& text = value;
      const auto seconds = ParseDuration(text);
      if (!seconds)
        return Failure{"bad fade \"" + text + "\" (like 10s or 1m; whole seconds)"};
      options.fadeSeconds = *seconds;
    } else if (arg == "--quality") {
      const std::string& text = value;
      const auto quality = ParseNumber(text, kMaxQuality);
      if (!quality)
        return Failure{"bad quality \"" + text + "\" (0 to 10)"};
      // The limit of 10 makes the narrowing harmless, as UINT32_MAX does for the seed.
      options.quality = static_cast<int>(*quality);
    } else if (arg == "--seed") {
      const std::string& text = value;
      const auto seed = ParseNumber(text, UINT32_MAX);
      if (!seed)
        return Failure{"bad seed \"" + text + "\" (0 to 4294967295)"};
      options.seed = static_cast<uint32_t>(*seed);
    } else if (arg == "--events") {
      options.events = value;
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--timeline") {
      options.timeline = value;
    } else if (arg == "--at") {
      const Result<TimedInput> input = ParseTimedInput(value);
      if (!input)
        return Failure{input.Error()};
      // Kept in the order given; whether the time lies inside the run can't be told yet, as
      // --duration may still follow.
      options.inputs.push_back(*input);
    } else if (arg == "--progress") {
      options.progress = true;
      options.progressGiven = true;
    } else if (arg.starts_with("-")) {
      return Failure{"unknown option '" + arg + "' (see --help)"};
    } else {
      return Failure{"unexpected argument '" + arg + "' (see --help)"};
    }
  }
  // Returned ahead of the checks below, so that --help alone is enough without a track or an
  // output.
  if (options.help || options.version)
    return options;
  if (!trackGiven)
    return Failure{"--track is required (see --help)"};
  // The run's length goes in as frames: the default 180 seconds are 10800. The product can't
  // overflow for a parsed duration, which was itself divided down from a frame count.
  for (const TimedInput& input : options.inputs)
    if (Status inside = CheckInsideRun(input, options.seconds * 60); !inside)
      return Failure{inside.Error()};
  if (options.out.empty() && options.events.empty() && options.timeline.empty())
    return Failure{"nothing to write: give --out, --events or --timeline"};
  // A fade exactly as long as the run is allowed, and then covers all of it.
  if (options.fadeSeconds > options.seconds)
    return Failure{"the fade-out is longer than the run"};
  // The quality is -1 unless --quality was given, so the default passes with any format, while
  // even an explicit 7 is refused for a .wav or .flac.
  if (options.quality >= 0) {
    const auto format = SoundFormatOf(options.out);
    if (format != SoundFormat::Mp3 && format != SoundFormat::Opus)
      return Failure{"--quality is for an --out of .mp3, .opus or .ogg"};
  }
  return options;
}

} // namespace orvalis::render
