#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TrackHarness.h"
#include "TrackQueries.h"
#include "scripts/uLEET_lss.h"
#include "scripts/uLELT_lss.h"
#include "scripts/uLEMT_lss.h"

namespace orvalis::testing {
namespace {

struct GhostCase {
  int32_t row;
  int32_t next;
  std::vector<std::string> stems;
  int minDelay; // ticks
  int maxDelay;
  std::function<uint8_t(TrackHarness&)> passDone;
};

std::vector<GhostCase> Cases() {
  return {
      {6,
       7,
       {"MA_THEME_ghost"},
       450,
       1800,
       [](TrackHarness& h) { return ModuleOf<uLEMT_lss>(h).LemtPassDone; }},
      {12,
       13,
       {"LI_THEME_ghost1", "LI_THEME_ghost2", "LI_THEME_ghost3", "LI_THEME_ghost4",
        "LI_THEME_ghostvox1", "LI_THEME_ghostvox2"},
       150,
       300,
       [](TrackHarness& h) { return ModuleOf<uLELT_lss>(h).LeltPassDone; }},
      {18,
       19,
       {"EN_THEME_ghost1", "EN_THEME_ghost2", "EN_THEME_ghost3", "EN_THEME_ghost4",
        "EN_THEME_ghost5", "EN_THEME_ghost6"},
       150,
       450,
       [](TrackHarness& h) { return ModuleOf<uLEET_lss>(h).LeetPassDone; }},
  };
}

class Ghost : public ::testing::TestWithParam<size_t> {
protected:
  GhostCase c = Cases()[GetParam()];
  TrackHarness h;
};

// Without auto-advance: the group over and over, in slot order, at volume 15, each stem
// after a pause of the group's delay (a fresh engine is in phase 1 with the interlude not
// silent, so the delay runs at one tick per 1/30 s), and the track never moves on.
TEST_P(Ghost, PlaysItsGroupInOrderForEver) {
  h.AddAllStems(3.0);
  h.Play(c.row);
  h.RunSeconds(1200);
  std::vector<LoggedEvent> starts;
  for (const LoggedEvent& e : ParseLog(h.events))
    if (e.kind == "start")
      starts.push_back(e);
  ASSERT_GE(starts.size(), 2 * c.stems.size());
  for (size_t i = 0; i < starts.size(); ++i)
    EXPECT_EQ(starts[i].Subject(), c.stems[i % c.stems.size()]) << i;
  for (const std::string& line : h.LinesWith("\tstart\t"))
    EXPECT_NE(line.find("\tonce\t15"), std::string::npos) << line;
  std::vector<int64_t> releaseFrames;
  for (const LoggedEvent& e : ParseLog(h.events))
    if (e.kind == "release")
      releaseFrames.push_back(e.frame);
  for (size_t i = 1; i < starts.size(); ++i) {
    // Frames at 60 a second, ticks at 30: the delay is drawn in the event the previous
    // stem ended and runs from the next one.
    const int64_t gap = starts[i].frame - releaseFrames[i - 1];
    EXPECT_GE(gap, 2 * c.minDelay - 1) << i;
    EXPECT_LE(gap, 2 * c.maxDelay + 2) << i;
  }
  EXPECT_EQ(SubjectsOf(h.events, "play"), std::vector<std::string>{std::to_string(c.row)});
  EXPECT_EQ(h.player.CurrentTrack(), c.row);
}

// With auto-advance: one pass, the pass flag set when the last stem is asked for, and the
// next row played in the event in which that stem has ended, before the group picks again.
TEST_P(Ghost, AutoAdvanceAfterOnePass) {
  h.AddAllStems(3.0);
  h.player.AutoAdvanceItemClick(true);
  h.Play(c.row);
  const std::string& last = c.stems.back();
  ASSERT_TRUE(
      h.RunUntil([&] { return !FramesOf(h.events, "start", last).empty(); }, int64_t{60} * 600));
  EXPECT_EQ(c.passDone(h), 1);
  ASSERT_TRUE(h.RunUntil([&] { return h.player.CurrentTrack() != c.row; }, int64_t{60} * 60));
  EXPECT_EQ(SubjectsOf(h.events, "start"), c.stems);
  EXPECT_EQ(FramesOf(h.events, "play", std::to_string(c.next)),
            FramesOf(h.events, "release", last));
  EXPECT_EQ(h.player.CurrentTrack(), c.next);
  EXPECT_EQ(h.player.SelectedRow(), c.next);
  EXPECT_EQ(c.passDone(h), 0);
}

// A missing last stem gives its slot back at once: the advance comes in the same event.
TEST_P(Ghost, MissingLastStemAdvancesInTheSameCall) {
  h.AddAllStems(3.0, 20.0, {}, {c.stems.back()});
  h.player.AutoAdvanceItemClick(true);
  h.Play(c.row);
  ASSERT_TRUE(h.RunUntil([&] { return h.player.CurrentTrack() != c.row; }, int64_t{60} * 600));
  const auto missing = FramesOf(h.events, "missing", c.stems.back());
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(FramesOf(h.events, "play", std::to_string(c.next)), missing);
}

INSTANTIATE_TEST_SUITE_P(Rows, Ghost, ::testing::Values(0u, 1u, 2u), [](const auto& info) {
  return "Row" + std::to_string(Cases()[info.param].row);
});

} // namespace
} // namespace orvalis::testing
