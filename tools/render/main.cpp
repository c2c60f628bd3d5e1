// orvalis-render: plays a track on the simulated clock into a sound file and an event log.

#include <csignal>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "RenderOptions.h"
#include "SoundFile.h"
#include "Timeline.h"
#include "audio/MixerAudio.h"
#include "detection/uDetection.h"
#include "engine/Clock.h"
#include "engine/uVariables.h"
#include "platform/OutputFile.h"
#include "platform/PathLookup.h"
#include "platform/SpecialFolders.h"
#include "platform/System.h"
#include "player/EventLog.h"
#include "player/Player.h"
#include "player/Session.h"
#include "player/TrackNames.h"
#include "scripts/TrackTable.h"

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

// The event log, written through a buffer of its own.
class EventFile {
public:
  explicit EventFile(const OutputTarget& target) : file_(target) {}
  void Add(const std::string& line) {
    buffer_ += line;
    buffer_ += '\n';
    if (buffer_.size() >= kBufferBytes)
      Flush();
  }
  void Finish() {
    Flush();
    file_.Close();
  }
  void Commit() { file_.Commit(); }

private:
  static constexpr size_t kBufferBytes = 1 << 16;
  void Flush() {
    if (!file_.Write(buffer_.data(), buffer_.size()))
      throw std::runtime_error(file_.ErrorText());
    buffer_.clear();
  }
  OutputFile file_;
  std::string buffer_;
};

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

// Frame 0 selects the row and presses Play; frame k >= 1 runs the user's input of frame k
// and then, unless paused, EngineTick at ceil(k * 10^9 / 60) ns; after each frame exactly
// 735 sample frames are mixed.
void Render(const RenderOptions& options, const std::string& dataFolder, SoundFile* sound,
            EventFile* events, Timeline* timeline) {
  // Keeps what the decoder libraries print (mpg123 reports every damaged frame it meets) off
  // the terminal during the run.
  QuietStandardError quiet(!options.verbose);
  SimulatedClock clock;
  // Without a sound file only the timing of every stream matters. The mixer, over half a
  // megabyte, lives on the heap.
  const auto mixer = std::make_unique<audio::MixerAudio>(sound ? audio::AudioOutput::Offline
                                                               : audio::AudioOutput::Timing);
  audio::MixerAudio& audio = *mixer;
  PathLookup files;
  EventLog log;
  Engine engine(clock, audio, files);
  engine.AttachEvents(log);
  engine.DataFolder = dataFolder;
  TrackTable tracks(engine);
  Player player(engine, tracks);
  // Renames last for the run: nothing reads or writes the user's settings files.
  TrackNames names(player);
  StartSession(engine);
  player.SetAutoAdvanceChecked(options.autoAdvance);
  player.SelectRow(options.row);
  player.PlayButtonClick();

  // Input of one frame runs in command-line order.
  std::vector<TimedInput> inputs = options.inputs;
  std::stable_sort(inputs.begin(), inputs.end(),
                   [](const TimedInput& a, const TimedInput& b) { return a.frame < b.frame; });
  auto nextInput = inputs.cbegin();

  const int64_t blocks = options.seconds * 60;
  Progress progress(quiet.Terminal(),
                    options.progressGiven ? options.progress : quiet.TerminalIsTerminal(), blocks);
  std::vector<float> block(size_t{2} * kSamplesPerFrame);
  for (int64_t k = 0; k < blocks; ++k) {
    if (stopSignal.load() != 0)
      throw std::runtime_error("interrupted");
    if (k > 0) {
      clock.Set(SimulatedFrameTime(k));
      log.SetFrame(k);
      for (; nextInput != inputs.cend() && nextInput->frame == k; ++nextInput)
        for (const UserAction& action : nextInput->actions)
          Perform(action, player, names);
      if (player.FrameTimerEnabled())
        engine.EngineTick();
    }
    if (sound) {
      audio.Render(block.data(), kSamplesPerFrame);
      sound->Write(block.data(), kSamplesPerFrame);
    } else {
      audio.Skip(kSamplesPerFrame);
    }
    if (timeline) {
      for (const std::string& line : log.Lines())
        timeline->AddLogLine(line, tracks);
      timeline->WatchVoices(k, engine);
    }
    if (events) {
      for (const std::string& line : log.Lines())
        events->Add(line);
    }
    log.Clear();
    progress.Update(k, k + 1 == blocks);
  }
}

int Main(const std::vector<std::string>& args) {
  RenderOptions options;
  try {
    options = ParseRenderOptions(args);
  } catch (const std::invalid_argument& e) {
    return Fail(2, e.what());
  }
  if (options.help) {
    std::cout << kRenderUsage;
    return 0;
  }
  if (options.version) {
    std::cout << "orvalis-render " << ORVALIS_VERSION << "\n";
    return 0;
  }

  std::string dataFolder;
  if (!options.dataFolder.empty()) {
    const DataFolderArgument given = ValidateDataFolderArgument(options.dataFolder);
    if (!given.error.empty())
      return Fail(2, given.error);
    dataFolder = given.location.DataFolder;
  } else {
    DetectionContext context;
    context.Env = CurrentEnvironment();
    const DataLocation found = DetectDataFolder(context);
    if (found.DataFound == 0)
      return Fail(2, kDataRequiredMessage);
    dataFolder = found.DataFolder;
  }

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
    if (chart) {
      chartFile = std::make_unique<OutputFile>(*chart);
      timeline = std::make_unique<Timeline>();
    }
    if (out)
      sound = std::make_unique<SoundFile>(*out, options.seconds * 60 * kSamplesPerFrame);
    if (log)
      events = std::make_unique<EventFile>(*log);
  } catch (const std::invalid_argument& e) {
    return FailRun(2, e.what());
  } catch (const std::exception& e) {
    return FailRun(1, e.what());
  }

  try {
    Render(options, dataFolder, sound.get(), events.get(), timeline.get());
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
  return orvalis::render::Main(std::vector<std::string>(argv + 1, argv + argc));
}
