#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TrackHarness.h"
#include "TrackQueries.h"

namespace orvalis::testing {
namespace {

constexpr int64_t kFps = 60;

bool IsOrchestra(const std::string& name) {
  return name.find("orchloop") != std::string::npos || name.find("choir") != std::string::npos;
}
bool IsMelody(const std::string& name) {
  return name.find("mldy") != std::string::npos || name.find("saav") != std::string::npos;
}

// Walks the log and fails when an orchestra stem starts while a melody voice lives, or the
// other way round; returns how many stems of each side started.
std::pair<int, int> CheckTurns(const EventLog& log) {
  std::set<std::string> live;
  int orchestra = 0;
  int melody = 0;
  for (const LoggedEvent& e : ParseLog(log)) {
    if (e.kind == "release" || e.kind == "stop") {
      live.erase(e.Subject());
      if (e.kind == "stop")
        live.clear();
      continue;
    }
    if (e.kind != "start")
      continue;
    for (const std::string& other : live) {
      const bool clash = (IsOrchestra(e.Subject()) && IsMelody(other)) ||
                         (IsMelody(e.Subject()) && IsOrchestra(other));
      EXPECT_FALSE(clash) << e.frame << " " << e.Subject() << " over " << other;
    }
    live.insert(e.Subject());
    orchestra += IsOrchestra(e.Subject()) ? 1 : 0;
    melody += IsMelody(e.Subject()) ? 1 : 0;
  }
  return {orchestra, melody};
}

// Without auto-advance the phase toggles (720 s at 0, 200 s at 1) while the piece plays
// on: nothing is faded by the clock, the pad plays from start to end, and hits go on in
// phase 1.
TEST(Narayan, PlaysContinuouslyWithoutAutoAdvance) {
  TrackHarness h;
  h.AddAllStems(6.0, 20.0);
  h.Play(24);
  h.RunTo(kFps + 700 * kFps);
  EXPECT_EQ(h.engine.SectionPhase, 0);
  h.RunTo(kFps + 730 * kFps);
  EXPECT_EQ(h.engine.SectionPhase, 1);
  EXPECT_EQ(h.engine.SectionCountdown, 190);
  const int64_t interludeStart = h.frame;
  h.RunTo(kFps + 925 * kFps);
  EXPECT_EQ(h.engine.SectionPhase, 0);
  EXPECT_EQ(h.engine.SectionCountdown, 715);
  h.RunSeconds(1000);

  EXPECT_EQ(FramesOf(h.events, "start", "NA_M1_pad1"), std::vector<int64_t>{kFps});
  EXPECT_TRUE(FramesOf(h.events, "release", "NA_M1_pad1").empty());
  EXPECT_TRUE(SubjectsOf(h.events, "section").empty());
  for (const std::string& line : h.LinesWith("\tfade\t"))
    EXPECT_EQ(line.find("\t600"), std::string::npos) << line;
  bool startsInPhaseOne = false;
  for (const LoggedEvent& e : ParseLog(h.events))
    startsInPhaseOne |=
        e.kind == "start" && e.frame > interludeStart && e.frame < interludeStart + 180 * kFps;
  EXPECT_TRUE(startsInPhaseOne);
  EXPECT_EQ(SubjectsOf(h.events, "play"), std::vector<std::string>{"24"});
}

// With auto-advance the section ends after 720 s with every voice fading over 600 ticks;
// the advance finds no row after 24, the piece starts over, and the next fade comes
// 1440 s after the first. The track never moves on to row 25.
TEST(Narayan, AutoAdvanceFadesEvery1440Seconds) {
  TrackHarness h;
  h.AddAllStems(6.0, 20.0);
  h.player.AutoAdvanceItemClick(true);
  h.Play(24);
  h.RunSeconds(3700);
  const int64_t firstFade = kFps + 720 * kFps;
  EXPECT_EQ(FramesOf(h.events, "fade", "NA_M1_pad1"),
            (std::vector<int64_t>{firstFade, firstFade + 1440 * kFps, firstFade + 2880 * kFps}));
  const auto padStarts = FramesOf(h.events, "start", "NA_M1_pad1");
  ASSERT_EQ(padStarts.size(), 4u);
  // The pad restarts once every voice has died out.
  EXPECT_GT(padStarts[1], firstFade + int64_t{600} * 2);
  EXPECT_LT(padStarts[1], firstFade + 60 * kFps);
  EXPECT_EQ(SubjectsOf(h.events, "play"), std::vector<std::string>{"24"});
  EXPECT_EQ(h.player.CurrentTrack(), 24);
  EXPECT_TRUE(h.engine.CurrentScript);
}

// Orchestra and melody take turns; orchestra loops hold 180 or 255 ticks and then fade,
// and a melody stem waits until that fade has ended. The melody runs its eighteen stems
// in slot order.
TEST(Narayan, OrchestraAndMelodyTakeTurns) {
  TrackHarness h;
  h.AddAllStems(6.0, 30.0);
  h.Play(24);
  h.RunSeconds(4 * 3600);
  const auto [orchestra, melody] = CheckTurns(h.events);
  EXPECT_GT(orchestra, 20);
  EXPECT_GT(melody, 20);

  const std::vector<std::string> order = {
      "NA_M1_mldyA1", "NA_M1_mldyA2", "NA_M1_mldyA3", "NA_M1_mldyB1", "NA_M1_mldyB2",
      "NA_M1_mldyB3", "NA_M1_mldyC1", "NA_M1_mldyD1", "NA_M1_mldyE1", "NA_M1_saavA1",
      "NA_M1_saavA2", "NA_M1_saavA3", "NA_M1_saavB1", "NA_M1_saavB2", "NA_M1_saavB3",
      "NA_M1_saavB4", "NA_M1_saavB5", "NA_M1_saavB6"};
  size_t next = 0;
  for (const std::string& name : SubjectsOf(h.events, "start")) {
    if (!IsMelody(name))
      continue;
    EXPECT_EQ(name, order[next % order.size()]);
    ++next;
  }

  // An orchestra loop's own fade: a melody stem that follows it starts only after its
  // release.
  bool sawLoopFadeThenMelody = false;
  int64_t lastLoopFade = -1;
  for (const LoggedEvent& e : ParseLog(h.events)) {
    if (e.kind == "fade" && e.Subject().find("orchloop") != std::string::npos)
      lastLoopFade = e.frame;
    if (e.kind == "start" && IsMelody(e.Subject()) && lastLoopFade >= 0) {
      sawLoopFadeThenMelody = true;
      lastLoopFade = -1;
    }
  }
  EXPECT_TRUE(sawLoopFadeThenMelody);
}

TEST(Narayan, StemVolumesAndEnvelopes) {
  TrackHarness h;
  h.AddAllStems(6.0, 30.0);
  h.Play(24);
  h.RunSeconds(2 * 3600);
  const std::map<std::string, std::string> expected = {
      {"NA_M1_pad1", "loop\t50\t90\t65535\t0"},
      {"NA_M1_hit1", "once\t40"},
      {"NA_M1_stinger1", "once\t45"},
      {"NA_M1_orchloop1", "loop\t45\t120\t255\t150"},
      {"NA_M1_orchloop2", "loop\t25\t0\t255\t360"},
      {"NA_M1_orchloop3", "loop\t25\t0\t180\t360"},
      {"NA_M1_choir1", "once\t25"},
      {"NA_M1_choir2", "once\t35"},
      {"NA_M1_mldyA1", "once\t20"},
      {"NA_M1_mldyC1", "once\t40"},
      {"NA_M1_saavA1", "once\t30"},
      {"NA_M1_saavB6", "once\t45"},
  };
  for (const auto& [name, tail] : expected) {
    const auto lines = h.LinesWith("\tstart\t" + name + "\t");
    ASSERT_FALSE(lines.empty()) << name;
    EXPECT_NE(lines[0].find(name + "\t" + tail), std::string::npos) << lines[0];
  }
}

} // namespace
} // namespace orvalis::testing
