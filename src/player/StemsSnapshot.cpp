/*
 * Condenses the live engine and player into one plain value that a stems view can keep and format
 * later. The stage and the pause flag are settled first, then found voices become lanes and recent
 * misses are appended. The text helpers turn the numbers and enums into what is shown.
 */
#include "player/StemsSnapshot.h"

#include <cstdio>

#include "engine/uVariables.h"
#include "player/Player.h"
#include "scripts/TrackTable.h"

namespace orvalis {

namespace {

constexpr int64_t kMissingShown = 1'000'000'000; // ns

// The order of the tests decides: a paused track with an advance pending shows as paused, and a
// row of -1 as stopped whatever the engine holds.
StemsStage StageOf(const Engine& engine, const Player& player) {
  if (player.CurrentTrack() < 0)
    return StemsStage::Stopped;
  if (player.Paused())
    return StemsStage::Paused;
  if (player.AdvancePending() != 0)
    return StemsStage::Advancing;
  // Play sets SectionPhase to 1, a value that otherwise reads as an interlude, so the unchanged
  // count of section switches tells the opening apart.
  if (engine.TrackStarting != 0 || (engine.SectionPhase == 1 && player.OpeningPlays()))
    return StemsStage::Opening;
  return engine.SectionPhase == 0 ? StemsStage::Section : StemsStage::Interlude;
}

LaneState StateOf(const TVoice& voice, bool paused) {
  if (paused)
    return LaneState::Paused;
  // Read directly, a loop-pass state would reach the default below and show a voice whose saved
  // state is a fade as holding.
  const TVoiceState state =
      voice.State == vsLoopPassed || voice.State == vsLoopPassSeen ? voice.SavedState : voice.State;
  switch (state) {
  case vsFadingIn:
    return LaneState::FadingIn;
  case vsFadingOut:
  case vsReleased:
    return LaneState::FadingOut;
  default:
    return LaneState::Holding;
  }
}

} // namespace

StemsSnapshot TakeStemsSnapshot(Engine& engine, const Player& player) {
  StemsSnapshot snapshot;
  snapshot.row = player.CurrentTrack();
  if (snapshot.row >= 0)
    snapshot.track = player.TrackName(snapshot.row);
  snapshot.stage = StageOf(engine, player);
  snapshot.performance = engine.PerformanceNumber;
  snapshot.secondsLeft = snapshot.stage == StemsStage::Stopped ? 0 : engine.SectionCountdown;
  const bool paused = player.Paused() && snapshot.row >= 0;
  AudioLibrary& audio = engine.Audio();
  for (const auto& voice : engine.ActiveVoices) {
    if (!voice->Found)
      continue;
    StemLane lane;
    lane.voice = voice->Serial;
    lane.stem = voice->Name();
    lane.group = player.Tracks().GroupOf(snapshot.row, lane.stem);
    lane.looped = voice->Looped;
    lane.state = StateOf(*voice, paused);
    lane.volume = audio.ChannelGetVolume(voice->Stream);
    lane.passTime = voice->PassTicks / static_cast<double>(kTicksPerSecond);
    // A length of 441000 at 44.1 kHz becomes 10.0 seconds.
    lane.passLength = static_cast<double>(audio.StreamLength(voice->Stream)) / kMixRate;
    lane.loopPasses = voice->LoopPasses;
    snapshot.lanes.push_back(std::move(lane));
  }
  const int64_t now = engine.NowNanoseconds();
  for (const Engine::MissedStem& missed : engine.RecentlyMissing) {
    // A miss exactly one second old is already dropped.
    if (now - missed.at >= kMissingShown)
      continue;
    StemLane lane;
    lane.stem = missed.name;
    lane.group = player.Tracks().GroupOf(snapshot.row, lane.stem);
    lane.state = LaneState::Missing;
    snapshot.lanes.push_back(std::move(lane));
  }
  return snapshot;
}

std::string MinutesSeconds(uint32_t seconds) {
  char text[32];
  // 125 seconds give 2:05; minutes never roll over into hours, so 3600 gives 60:00.
  std::snprintf(text, sizeof text, "%u:%02u", seconds / 60, seconds % 60);
  return text;
}

const char* StageText(StemsStage stage) {
  // Indexed by the enum's value, so the texts must keep the order of StemsStage.
  static const char* const kTexts[] = {"opening",   "section", "interlude",
                                       "advancing", "stopped", "paused"};
  return kTexts[static_cast<size_t>(stage)];
}

const char* LaneStateText(LaneState state) {
  static const char* const kTexts[] = {"fading in", "holding", "fading out", "paused", "missing"};
  return kTexts[static_cast<size_t>(state)];
}

} // namespace orvalis
