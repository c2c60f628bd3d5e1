// orvalis-render: plays a track on the simulated clock into a sound file and an event log.

#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <vector>

#include "OutputFile.h"
#include "RenderOptions.h"
#include "audio/MixerAudio.h"
#include "detection/uDetection.h"
#include "engine/Clock.h"
#include "engine/uVariables.h"
#include "platform/PathLookup.h"
#include "platform/SpecialFolders.h"
#include "player/EventLog.h"
#include "player/Player.h"
#include "player/TrackNames.h"
#include "scripts/TrackTable.h"

namespace orvalis::render {
namespace {

// Set by Ctrl-C or a termination request: the run stops at the next frame and removes its
// temporary files, as any failure does.
volatile std::sig_atomic_t stopRequested = 0;

extern "C" void RequestStop(int) {
  stopRequested = 1;
}

int Fail(int status, const std::string& message) {
  std::cerr << "orvalis-render: error: " << message << "\n";
  return status;
}

// One line on stderr: simulated time, a bar and the speed against real time.
class Progress {
public:
  Progress(bool shown, int64_t blocks) : shown_(shown), blocks_(blocks) {}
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
    std::fprintf(stderr, "\r%s %s [%-30s] %6.0fx", Clock(simulated).c_str(),
                 Clock(static_cast<double>(blocks_) / 60.0).c_str(),
                 std::string(static_cast<size_t>(filled), '#').c_str(),
                 wall > 0 ? simulated / wall : 0.0);
    if (last)
      std::fputc('\n', stderr);
  }

private:
  static std::string Clock(double seconds) {
    const auto s = static_cast<long>(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    return text;
  }
  bool shown_;
  int64_t blocks_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point lastShown_{};
};

// Frame 0 selects the row and presses Play; frame k >= 1 runs the user's input of frame k
// and then, unless paused, EngineTick at ceil(k * 10^9 / 60) ns; after each frame exactly
// 735 sample frames are mixed.
void Render(const RenderOptions& options, const std::string& dataFolder, SoundFile* sound,
            std::ostream* events) {
  SimulatedClock clock;
  audio::MixerAudio audio(audio::AudioOutput::Offline);
  PathLookup files;
  EventLog log;
  Engine engine(clock, audio, files);
  engine.AttachEvents(log);
  engine.DataFolder = dataFolder;
  TrackTable tracks(engine);
  Player player(engine, tracks);
  // Renames last for the run: nothing reads or writes the user's settings files.
  TrackNames names(player);
  engine.StartClock();
  audio.Init(-1, 44100, engine.Notices());
  player.SetAutoAdvanceChecked(options.autoAdvance);
  player.SelectRow(options.row);
  player.PlayButtonClick();

  // Input of one frame runs in command-line order.
  std::vector<TimedInput> inputs = options.inputs;
  std::stable_sort(inputs.begin(), inputs.end(),
                   [](const TimedInput& a, const TimedInput& b) { return a.frame < b.frame; });
  auto nextInput = inputs.cbegin();

  const int64_t blocks = options.seconds * 60;
  Progress progress(options.progressGiven ? options.progress : isatty(STDERR_FILENO) != 0, blocks);
  std::vector<float> block(size_t{2} * kSamplesPerFrame);
  for (int64_t k = 0; k < blocks; ++k) {
    if (stopRequested)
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
    if (events) {
      for (const std::string& line : log.Lines())
        *events << line << '\n';
      log.Clear();
    }
    progress.Update(k, k + 1 == blocks);
  }
  if (events && !events->flush())
    throw std::runtime_error("cannot write the event log");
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

  // The outputs are opened before the run, so an unwritable path is bad input. A folder
  // under an output's name would only refuse the rename at the very end.
  if (!options.out.empty() && options.out == options.events)
    return Fail(2, "--out and --events both name " + options.out);
  for (const std::string* path : {&options.out, &options.events}) {
    std::error_code error;
    if (!path->empty() && std::filesystem::is_directory(*path, error))
      return Fail(2, "cannot write " + *path + ": it is a folder");
  }
  std::unique_ptr<SoundFile> sound;
  std::unique_ptr<PendingFile> eventsFile;
  std::ofstream events;
  try {
    if (!options.out.empty())
      sound = std::make_unique<SoundFile>(options.out);
    if (!options.events.empty()) {
      eventsFile = std::make_unique<PendingFile>(options.events);
      events.open(eventsFile->TemporaryPath(), std::ios::binary);
      if (!events)
        throw std::runtime_error("cannot write " + options.events);
    }
  } catch (const std::exception& e) {
    return Fail(2, e.what());
  }

  try {
    Render(options, dataFolder, sound.get(), eventsFile ? &events : nullptr);
    if (eventsFile) {
      events.close();
      if (!events)
        throw std::runtime_error("cannot write " + options.events);
      eventsFile->Commit();
    }
    if (sound)
      sound->Commit();
  } catch (const std::exception& e) {
    return Fail(1, e.what());
  }
  return 0;
}

} // namespace
} // namespace orvalis::render

int main(int argc, char** argv) {
  std::signal(SIGINT, orvalis::render::RequestStop);
  std::signal(SIGTERM, orvalis::render::RequestStop);
  return orvalis::render::Main(std::vector<std::string>(argv + 1, argv + argc));
}
