/*
 * Drives the whole program frame by frame without real time or sound. Stems are written to the
 * folder and their lengths registered with the fake audio under the same path. RunTo then moves
 * the log, clock, engine and audio forward together, and checks the voices after each frame if
 * asked.
 */
#include "TrackHarness.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <gtest/gtest.h>

namespace orvalis::testing {

// The program is given the clock, audio, folder and events, so these must stay declared before it.
TrackHarness::TrackHarness() : program(clock, audio, folder.Path(), &events) {
  program.Start();
}

void TrackHarness::AddAllStems(double onceSeconds, double loopSeconds,
                               const std::map<std::string, double>& lengths,
                               const std::vector<std::string>& missing) {
  for (const Stem& stem : tracks.AllStems()) {
    if (std::find(missing.begin(), missing.end(), stem.name) != missing.end())
      continue;
    const std::string path = folder.AddStem(stem.name);
    auto length = lengths.find(stem.name);
    // A length given by name wins over the play mode.
    const double seconds = length != lengths.end()   ? length->second
                           : stem.play == Play::Once ? onceSeconds
                                                     : loopSeconds;
    // Lengths are in sample frames: 4.0 s becomes 176400.
    audio.SetLength(path, static_cast<int64_t>(std::llround(seconds * 44100.0)));
  }
}

std::string TrackHarness::AddStem(const std::string& name, double seconds) {
  const std::string path = folder.AddStem(name);
  audio.SetLength(path, static_cast<int64_t>(std::llround(seconds * 44100.0)));
  return path;
}

void TrackHarness::Play(int32_t row) {
  events.SetFrame(frame);
  player.SelectRow(row);
  player.PlayButtonClick();
}

void TrackHarness::RunTo(int64_t last) {
  while (frame < last) {
    // Counting up first makes the run end with frame equal to last; a target already reached runs
    // nothing.
    ++frame;
    events.SetFrame(frame);
    clock.Set(SimulatedFrameTime(frame));
    // With the timer off the engine stands still, but the audio still advances and the checks
    // still run.
    if (player.FrameTimerEnabled())
      engine.EngineTick();
    audio.Advance(kSamplesPerFrame);
    if (checkInvariants)
      CheckInvariants();
  }
}

void TrackHarness::CheckInvariants() {
  for (const auto& module : tracks.Modules()) {
    const auto slots = module->Slots();
    const auto stems = module->Stems();
    // Slots and stems are matched by index.
    for (size_t i = 0; i < slots.size(); ++i)
      if (slots[i].IsRequested())
        ADD_FAILURE() << "frame " << frame << ": " << stems[i].name << " left requested";
  }
  std::set<const StemSlot*> seen;
  size_t withStream = 0;
  for (const auto& voice : engine.ActiveVoices) {
    // insert reports false when an earlier voice already had this slot.
    if (!seen.insert(voice->SlotRef).second)
      ADD_FAILURE() << "frame " << frame << ": two voices on the slot of " << voice->Name();
    if (voice->Stream != 0)
      ++withStream;
  }
  // Comparing totals also catches a stream left open after its voice has gone. The failure is
  // recorded and the run goes on.
  if (withStream != audio.OpenStreams())
    ADD_FAILURE() << "frame " << frame << ": " << withStream << " voices with a stream, "
                  << audio.OpenStreams() << " open streams";
}

std::vector<std::string> TrackHarness::LinesWith(const std::string& text) const {
  std::vector<std::string> found;
  for (const std::string& line : events.Lines())
    if (line.find(text) != std::string::npos)
      found.push_back(line);
  return found;
}

} // namespace orvalis::testing
