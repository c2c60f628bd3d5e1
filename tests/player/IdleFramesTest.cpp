#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "TrackHarness.h"
#include "player/TrackNames.h"

namespace orvalis::testing {
namespace {

// One run of an input script on the simulated clock. With every frame, EngineTick runs at
// each 1/60 s while the frame timer is enabled, as in the render tool; as a window runs, a
// frame is asked for only while the player wants one, and the handlers catch up. Input comes
// between frames, after the block of the frame before it is mixed.
struct ScriptRun {
  explicit ScriptRun(bool skipIdle) : skipIdle(skipIdle) {
    h.checkInvariants = false;
    h.AddAllStems(4.0, 20.0);
  }

  void Frames(int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
      ++h.frame;
      h.events.SetFrame(h.frame);
      h.clock.Set(SimulatedFrameTime(h.frame));
      if (skipIdle ? h.player.FramesWanted() : h.player.FrameTimerEnabled()) {
        ++ticks;
        if (skipIdle)
          h.player.Frame();
        else
          h.engine.EngineTick();
      }
      h.audio.Advance(kSamplesPerFrame);
    }
  }

  // The audio calls with the stem folder, which each run has its own of, left out.
  std::vector<std::string> AudioCalls() const {
    std::vector<std::string> calls = h.audio.calls;
    const std::string folder = h.folder.Path();
    for (std::string& call : calls)
      if (const size_t at = call.find(folder); at != std::string::npos)
        call.erase(at, folder.size());
    return calls;
  }

  TrackHarness h;
  TrackNames& names = h.program.names;
  bool skipIdle;
  int64_t ticks = 0;
};

// What a user does, through the handlers the window calls.
using Action = std::function<void(Player&, TrackNames&)>;

Action Key(uint16_t code) {
  return [code](Player& player, TrackNames&) {
    uint16_t key = code;
    player.FormKeyDown(key);
  };
}

Action Select(int32_t row) {
  return [row](Player& player, TrackNames&) { player.SelectRow(row); };
}

struct Step {
  int64_t frames; // run before the action
  Action action;
};

// A random script: plays on the given rows, each for seconds to minutes, with a pause now and
// then, and between them stops of minutes to hours (one past the 36 minutes that TickDelta's
// 16 bits hold) in which the user selects, types, renames, moves the volume and toggles
// auto advance before playing again by a button, a key or a double click.
std::vector<Step> RandomScript(uint32_t seed, const std::vector<int32_t>& rows) {
  std::mt19937 random(seed);
  auto below = [&](int64_t n) { return std::uniform_int_distribution<int64_t>(0, n - 1)(random); };
  auto row = [&] { return rows[static_cast<size_t>(below(static_cast<int64_t>(rows.size())))]; };
  const int64_t minute = 60 * 60;
  const std::vector<Action> whileStopped = {
      Key(kKeyUp),
      Key(kKeyDown),
      Key('M'),
      Key(kKeyLeft),
      [](Player& player, TrackNames&) { player.VolumeBarChange(2500); },
      [](Player& player, TrackNames&) { player.VolumeBarChange(10000); },
      [](Player& player, TrackNames&) {
        player.AutoAdvanceItemClick(!player.AutoAdvanceChecked());
      },
      [](Player&, TrackNames& names) {
        names.MouseDown(4);
        names.MenuPopup();
        names.Rename("Observatory song");
      },
      [](Player&, TrackNames& names) {
        names.MouseDown(4);
        names.MenuPopup();
        if (names.RestoreVisible())
          names.Restore();
      },
  };
  std::vector<Step> steps;
  const int64_t longStop = below(4);
  for (int64_t stretch = 0; stretch < 4; ++stretch) {
    const int32_t playing = row();
    switch (below(4)) {
    case 0:
      steps.push_back({1, Select(playing)});
      steps.push_back({0, [](Player& player, TrackNames&) { player.PlayButtonClick(); }});
      break;
    case 1:
      steps.push_back({1, Select(playing)});
      steps.push_back({0, Key(kKeyEnter)});
      break;
    case 2:
      steps.push_back({1, [playing](Player& player, TrackNames&) {
                         player.SelectRow(playing);
                         player.TrackListDblClick();
                       }});
      break;
    default:
      steps.push_back({1, Select(playing)});
      steps.push_back({0, Key(kKeySpace)});
      break;
    }
    steps.push_back({300 + below(3 * minute), Key(below(2) == 0 ? kKeyRight : kKeyEnter)});
    if (below(2) == 0) {
      steps.push_back({60 + below(minute), Key(kKeySpace)});      // pause
      steps.push_back({60 + below(10 * minute), Key(kKeySpace)}); // resume
    }
    steps.push_back(
        {60 + below(minute), [](Player& player, TrackNames&) { player.StopButtonClick(); }});
    const int64_t stopped =
        stretch == longStop ? 40 * minute + below(120 * minute) : minute + below(30 * minute);
    int64_t left = stopped;
    for (int64_t i = below(4); i > 0 && left > 1; --i) {
      const int64_t wait = 1 + below(left);
      steps.push_back(
          {wait,
           whileStopped[static_cast<size_t>(below(static_cast<int64_t>(whileStopped.size())))]});
      left -= wait;
    }
    steps.push_back({left, Select(row())});
  }
  return steps;
}

// Plays the script, then a last stretch of music, and leaves the run at its end.
void Play(ScriptRun& run, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    run.Frames(step.frames);
    step.action(run.h.player, run.names);
  }
  run.h.player.PlayButtonClick();
  run.Frames(2 * 60 * 60);
}

struct Rows {
  const char* what;
  std::vector<int32_t> rows;
};

const Rows kRowSets[] = {
    {"the island and observatory", {1, 2, 3, 4, 5}},
    {"the ages", {7, 10, 13, 16, 19, 22}},
    {"the menu, the ending and the single pieces", {0, 6, 12, 18, 24, 25, 26}},
};

TEST(IdleFrames, SkippedFramesLeaveTheSameMusicAsEveryFrame) {
  for (const Rows& set : kRowSets) {
    for (uint32_t seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(std::string(set.what) + ", seed " + std::to_string(seed));
      const std::vector<Step> steps = RandomScript(seed, set.rows);
      ScriptRun everyFrame(false);
      ScriptRun skipping(true);
      Play(everyFrame, steps);
      Play(skipping, steps);
      EXPECT_EQ(skipping.h.events.Lines(), everyFrame.h.events.Lines());
      EXPECT_EQ(skipping.AudioCalls(), everyFrame.AudioCalls());
      EXPECT_EQ(skipping.h.engine.TickDelta, everyFrame.h.engine.TickDelta);
      EXPECT_EQ(skipping.h.engine.SectionCountdown, everyFrame.h.engine.SectionCountdown);
      // The stops are most of each run: the window slept through them.
      EXPECT_LT(skipping.ticks * 2, everyFrame.ticks);
    }
  }
}

// A Play after hours stopped still waits its second before the track begins, and its
// pickers count from the Play: the skipped frames are caught up before the handler runs.
TEST(IdleFrames, APlayAfterHoursStoppedStartsAsAfterEveryFrame) {
  ScriptRun everyFrame(false);
  ScriptRun skipping(true);
  for (ScriptRun* run : {&everyFrame, &skipping}) {
    run->Frames(1);
    EXPECT_EQ(run->skipIdle, !run->h.player.FramesWanted());
    run->Frames(int64_t{5} * 60 * 60 * 60);
    run->h.player.SelectRow(10);
    run->h.player.PlayButtonClick();
    EXPECT_TRUE(run->h.player.FramesWanted());
    run->Frames(60 * 60);
  }
  EXPECT_EQ(skipping.h.events.Lines(), everyFrame.h.events.Lines());
  EXPECT_EQ(skipping.AudioCalls(), everyFrame.AudioCalls());
  EXPECT_FALSE(skipping.h.audio.calls.empty());
}

// Whatever the window refreshes after a handler, the catch-up tells it that frames go on.
TEST(IdleFrames, TheCatchUpAsksTheWindowForFramesAgain) {
  ScriptRun run(true);
  int resumed = 0;
  run.h.player.onFramesResumed = [&] { ++resumed; };
  run.Frames(10);
  EXPECT_FALSE(run.h.player.FramesWanted());
  run.h.player.VolumeBarChange(5000);
  EXPECT_EQ(resumed, 1);
  EXPECT_TRUE(run.h.player.FramesWanted());
  run.h.player.VolumeBarChange(6000); // frames already go on: nothing to catch up
  EXPECT_EQ(resumed, 1);
  run.Frames(1);
  EXPECT_FALSE(run.h.player.FramesWanted());
}

} // namespace
} // namespace orvalis::testing
