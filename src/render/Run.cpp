/*
 * Drives a whole performance frame by frame on simulated time. The code before the loop plays
 * frame 0; each pass then moves the clock, applies input, ticks the engine, advances the mixer by
 * one block and hands the frame's log lines to the outputs. The log is shared state, filled as the
 * program runs and emptied at the end of each pass.
 */
#include "Run.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "EventFile.h"
#include "FadeOut.h"
#include "SoundFile.h"
#include "Timeline.h"
#include "audio/MixerAudio.h"
#include "engine/AudioLibrary.h"
#include "engine/Clock.h"
#include "player/EventLog.h"
#include "player/Program.h"

namespace orvalis::render {

void Run(const RunSettings& settings, const RunOutputs& outputs, const std::atomic<int>& stop,
         const RunProgress& progress) {
  SimulatedClock clock;
  // Without a sound file only the timing of every stream matters. The mixer, over half a
  // megabyte, lives on the heap.
  const auto mixer = std::make_unique<audio::MixerAudio>(
      outputs.sound ? audio::AudioOutput::Offline : audio::AudioOutput::Timing);
  audio::MixerAudio& audio = *mixer;
  EventLog log;
  // Renames last for the run: nothing reads or writes the user's settings files.
  Program program(clock, audio, settings.dataFolder, &log);
  Player& player = program.player;
  program.StartPerformance(settings.seed);
  program.Start();
  player.SetAutoAdvanceChecked(settings.autoAdvance);
  player.SelectRow(settings.row);
  player.PlayButtonClick();

  // Input of one frame runs in command-line order.
  std::vector<TimedInput> inputs = settings.inputs;
  std::stable_sort(inputs.begin(), inputs.end(),
                   [](const TimedInput& a, const TimedInput& b) { return a.frame < b.frame; });
  // Moves on only when an input's frame equals the current one, so the list must already be in
  // frame order.
  auto nextInput = inputs.cbegin();

  // Sixty blocks a second: 180 seconds give 10800 blocks, or 7938000 sample frames at 735 each.
  const int64_t blocks = settings.seconds * 60;
  const int64_t soundFrames = blocks * kSamplesPerFrame;
  // A fade longer than the run is cut to its length: 10 seconds asked of a 5-second run cover all
  // 5.
  FadeOut fade(soundFrames,
               std::min(soundFrames, settings.fadeSeconds * static_cast<int64_t>(kMixRate)));
  std::vector<float> block(size_t{2} * kSamplesPerFrame);
  for (int64_t k = 0; k < blocks; ++k) {
    if (stop.load() != 0)
      throw std::runtime_error("interrupted");
    // Frame 0 was played before the loop, so its pass only mixes and reports.
    if (k > 0) {
      clock.Set(SimulatedFrameTime(k));
      log.SetFrame(k);
      for (; nextInput != inputs.cend() && nextInput->frame == k; ++nextInput)
        for (const UserAction& action : nextInput->actions)
          Perform(action, player, program.names);
      if (player.FrameTimerEnabled())
        program.engine.EngineTick();
    }
    if (outputs.sound) {
      audio.Render(block.data(), kSamplesPerFrame);
      fade.Apply(block.data(), kSamplesPerFrame);
      outputs.sound->Write(block.data(), kSamplesPerFrame);
    } else {
      audio.Skip(kSamplesPerFrame);
    }
    if (outputs.timeline) {
      for (const std::string& line : log.Lines())
        outputs.timeline->AddLogLine(line, program.tracks);
      outputs.timeline->WatchVoices(k, program.engine);
    }
    if (outputs.events) {
      for (const std::string& line : log.Lines())
        outputs.events->Add(line);
    }
    // Both outputs read the same lines, so they go only now; if kept, they would be reported again
    // next frame.
    log.Clear();
    if (progress)
      progress(k, blocks);
  }
}

} // namespace orvalis::render
