// orvalis-render: plays a track on the simulated clock into a sound file and an event log.

#include <csignal>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "RenderOptions.h"
#include "detection/uDetection.h"
#include "engine/Clock.h"
#include "platform/OutputFile.h"
#include "platform/SpecialFolders.h"
#include "platform/System.h"
#include "platform/Text.h"
#include "render/EventFile.h"
#include "render/Run.h"
#include "render/SoundFile.h"
#include "render/Timeline.h"

namespace orvalis::render {
namespace {

// The signal that asked the run to stop (Ctrl-C, a termination request, a closed terminal
// or the reader of an output gone), or 0. The run stops at the next frame, or at the
// interrupted wait for a FIFO's reader, and removes its temporary files, as any failure
// does; the status is then 128 + the signal, as shells report it. An atomic, for SIGPIPE
// comes to the thread that wrote, which may be the FLAC encoder's.
std::atomic<int> stopSignal = 0;
static_assert(std::atomic<int>::is_always_lock_free, "set in a signal handler");

extern "C" void RequestStop(int signal) {
  stopSignal.store(signal);
}

// What follows the message that the game is required: how to name its folder or to make
// demo stems.
const char* const kNoGameHint =
    "; give its folder with --data-folder DIR (the game's folder or its M3DATA), or make demo "
    "stems with orvalis-demo-data DIR and give that folder";

// Letter case aside, as a Windows user may write it.
bool EndsWithSvg(std::string_view name) {
  return name.size() >= 4 && SameIgnoringCase(name.substr(name.size() - 4), ".svg");
}

int Fail(int status, const std::string& message) {
  std::cerr << "orvalis-render: error: " << message << "\n";
  return status;
}

// The status and message of a run that failed: the signal's when one asked it to stop.
int FailRun(int status, const std::string& message) {
  for (const StopSignal& s : StopSignals())
    if (stopSignal.load() == s.signal)
      return Fail(128 + s.signal, s.message);
  return Fail(status, message);
}

// One line on the terminal: simulated time, a bar and the speed against real time.
// A run that stops before its end ends the line, so that the error starts on a line of its
// own.
class Progress {
public:
  Progress(FILE* out, bool shown, int64_t blocks) : out_(out), shown_(shown), blocks_(blocks) {}
  ~Progress() {
    if (lineOpen_)
      std::fputc('\n', out_);
    std::fflush(out_);
  }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  void Update(int64_t block, bool last) {
    if (!shown_)
      return;
    const auto now = std::chrono::steady_clock::now();
    if (!last && now - lastShown_ < std::chrono::milliseconds(200))
      return;
    lastShown_ = now;
    const double wall = std::chrono::duration<double>(now - start_).count();
    const double simulated = static_cast<double>(block + 1) / 60.0;
    const int filled = static_cast<int>(30 * (block + 1) / blocks_);
    std::fprintf(out_, "\r%s %s [%-30s] %6.0fx", Clock(simulated).c_str(),
                 Clock(static_cast<double>(blocks_) / 60.0).c_str(),
                 std::string(static_cast<size_t>(filled), '#').c_str(),
                 wall > 0 ? simulated / wall : 0.0);
    lineOpen_ = !last;
    if (last)
      std::fputc('\n', out_);
    std::fflush(out_);
  }

private:
  static std::string Clock(double seconds) {
    const auto s = static_cast<long>(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    return text;
  }
  FILE* out_;
  bool shown_;
  int64_t blocks_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point lastShown_{};
  bool lineOpen_ = false;
};

// Plays the run, with the decoder libraries' messages kept off the terminal unless asked
// for, and the progress on the terminal.
void Render(const RenderOptions& options, const std::string& dataFolder,
            const RunOutputs& outputs) {
  // Keeps what the decoder libraries print (mpg123 reports every damaged frame it meets) off
  // the terminal during the run.
  QuietStandardError quiet(!options.verbose);
  RunSettings settings;
  settings.row = options.row;
  settings.dataFolder = dataFolder;
  settings.seconds = options.seconds;
  settings.autoAdvance = options.autoAdvance;
  settings.inputs = options.inputs;
  settings.fadeSeconds = options.fadeSeconds;
  settings.seed = options.seed;
  Progress progress(quiet.Terminal(),
                    options.progressGiven ? options.progress : quiet.TerminalIsTerminal(),
                    options.seconds * 60);
  Run(settings, outputs, stopSignal,
      [&progress](int64_t frame, int64_t frames) { progress.Update(frame, frame + 1 == frames); });
}

int Main(const std::vector<std::string>& args) {
  const Result<RenderOptions> parsed = ParseRenderOptions(args);
  if (!parsed)
    return Fail(2, parsed.Error());
  const RenderOptions& options = *parsed;
  if (options.help) {
    std::cout << kRenderUsage;
    return 0;
  }
  if (options.version) {
    std::cout << "orvalis-render " << ORVALIS_VERSION << "\n";
    return 0;
  }

  std::optional<DataLocation> given;
  if (!options.dataFolder.empty()) {
    const Result<DataLocation> argument = ValidateDataFolderArgument(options.dataFolder);
    if (!argument)
      return Fail(2, argument.Error());
    given = *argument;
  }
  DetectionContext context;
  context.Env = CurrentEnvironment();
  const std::optional<DataLocation> found = FindDataFolder(given, context);
  if (!found)
    return Fail(2, std::string(kDataRequiredMessage) + kNoGameHint);
  const std::string& dataFolder = found->DataFolder;

  // The outputs are opened before the run, so an output that cannot be written is bad
  // input.
  std::unique_ptr<SoundFile> sound;
  std::unique_ptr<EventFile> events;
  std::unique_ptr<OutputFile> chartFile;
  std::unique_ptr<Timeline> timeline;
  try {
    std::optional<OutputTarget> out;
    std::optional<OutputTarget> log;
    std::optional<OutputTarget> chart;
    if (!options.out.empty())
      out = ResolveOutput(options.out);
    if (!options.events.empty())
      log = ResolveOutput(options.events);
    if (!options.timeline.empty())
      chart = ResolveOutput(options.timeline);
    for (std::optional<OutputTarget>* target : {&out, &log, &chart})
      if (*target)
        (*target)->stop = &stopSignal;
    if (out && log && SameOutput(*out, *log))
      return Fail(2, "--out and --events both name " + options.out);
    if (chart && ((out && SameOutput(*out, *chart)) || (log && SameOutput(*log, *chart))))
      return Fail(2, "--timeline names the file of another output: " + options.timeline);
    // A file gets the chart under a name that says what it holds; a FIFO or a device takes
    // whatever it is given.
    if (chart && !chart->inPlace && !EndsWithSvg(options.timeline))
      return Fail(2, "--timeline writes an SVG chart: give a file name ending in .svg, not " +
                         options.timeline);
    if (chart) {
      chartFile = std::make_unique<OutputFile>(*chart);
      timeline = std::make_unique<Timeline>();
    }
    if (out) {
      Encoding encoding;
      if (options.quality >= 0)
        encoding.quality = options.quality;
      sound = std::make_unique<SoundFile>(*out, options.seconds * 60 * kSamplesPerFrame, encoding);
    }
    if (log)
      events = std::make_unique<EventFile>(*log);
  } catch (const std::invalid_argument& e) {
    return FailRun(2, e.what());
  } catch (const std::exception& e) {
    return FailRun(1, e.what());
  }

  try {
    Render(options, dataFolder, {sound.get(), events.get(), timeline.get()});
    // All are finished before any replaces a file, so that a failure leaves none.
    if (sound)
      sound->Finish();
    if (events)
      events->Finish();
    if (chartFile) {
      const std::string svg = timeline->Svg(options.seconds * 60);
      if (!chartFile->Write(svg.data(), svg.size()))
        throw std::runtime_error(chartFile->ErrorText());
      chartFile->Close();
    }
    if (sound)
      sound->Commit();
    if (events)
      events->Commit();
    if (chartFile)
      chartFile->Commit();
  } catch (const std::exception& e) {
    return FailRun(1, e.what());
  }
  return 0;
}

} // namespace
} // namespace orvalis::render

int main(int argc, char** argv) {
  orvalis::CatchStopSignals(orvalis::render::RequestStop);
  return orvalis::render::Main(orvalis::ProgramArguments(argc, argv));
}
