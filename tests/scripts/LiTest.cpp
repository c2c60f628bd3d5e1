/*
 * Plays rows 13 to 17 in a simulated player and checks which stems start, in what order and how
 * far apart. The opening, advance, relabel, interlude, gate and hold tests only supply row data to
 * shared checkers. The melody, bell and theme tests build their own harness, add the stems before
 * playing the row, run a number of sections and then read everything back from the event log. The
 * theme test also samples the module's wail counter on each recorded frame, because the log alone
 * cannot show when that counter is drawn or used up.
 */
#include <algorithm>
#include <cstdint>
#include <ostream>
#include <set>

#include <gtest/gtest.h>

#include "ThemeChecks.h"
#include "ThemeTestSupport.h"
#include "engine/uExtra.h"
#include "scripts/uEDANNA_lss.h"

namespace orvalis::testing {
namespace {

const OpeningCase kOpening{13, "LI_THEME_C",    "65",      202, 202, 14, "LI_THEME_pad1",
                           0,  "LI_THEME_Full", "LI_THEME"};

class LiOpening : public ::testing::TestWithParam<bool> {};

// LI_THEME_Full's opening lasts 202 seconds, with or without auto-advance.
TEST_P(LiOpening, PlaysTheOpeningThenTheThemeWithoutAFade) {
  CheckOpening(kOpening, GetParam());
}

INSTANTIATE_TEST_SUITE_P(AutoAdvance, LiOpening, ::testing::Bool());

// The Full and theme tracks go on to LI_M1, the M tracks to the next row.
class LiAdvance : public ::testing::TestWithParam<AdvanceCase> {};

TEST_P(LiAdvance, MovesOnAfterItsFirstSection) {
  CheckAdvance(GetParam());
}

// Row 13 carries 202, the length in seconds of its opening, which comes on top of the section; the
// other rows carry 0. Rows 13 and 14 both lead to 15, so 13 skips over 14.
INSTANTIATE_TEST_SUITE_P(Rows, LiAdvance,
                         ::testing::Values(AdvanceCase{13, 202, 15}, AdvanceCase{14, 0, 15},
                                           AdvanceCase{15, 0, 16}, AdvanceCase{16, 0, 17},
                                           AdvanceCase{17, 0, 18}));

TEST(Li, ThemeSectionRelabelsEveryTime) {
  CheckRelabelEverySection(14, 15);
}

TEST(Li, SectionsAlternateWithHoloBInterludes) {
  CheckSectionsAndInterludes(15, InterludeNamesB);
}

class LiGate : public ::testing::TestWithParam<GateCase> {};

TEST_P(LiGate, GatedStemsStartOnlyOnThePadLoopBoundary) {
  CheckGate(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Bodies, LiGate,
                         ::testing::Values(GateCase{15, "LI_M1_pad1", {"LI_M1_mldy"}},
                                           GateCase{
                                               16, "LI_M2_pad", {"LI_M2_loop", "LI_M2_drum"}}));

// LI_THEME draws a rhythm hold in every call of its body, before a requested rhythm loop
// starts; the loop takes the hold drawn in the call that starts it.
TEST(Li, ThemeDrawsTheRhythmHoldInEveryCall) {
  CheckHoldDrawnEveryCall({14,
                           "LI_THEME_rhythm",
                           {"LI_THEME_rhythm1", "LI_THEME_rhythm2", "LI_THEME_rhythm2a",
                            "LI_THEME_rhythm2b", "LI_THEME_rhythm2c"},
                           "40",
                           "360",
                           "600"});
}

TEST(Li, M1MelodyPlaysInOrder) {
  TrackHarness h;
  h.AddAllStems(3.0, 7.0);
  h.Play(15);
  // Two section lengths reach past the interlude into the second section, so the order is also
  // checked across that break.
  h.RunFrames(kFirstCall + 2 * kSection);
  const auto melody = EventsOf(ParseEvents(h), "start", "LI_M1_mldy");
  ASSERT_GE(melody.size(), 8u);
  // The index runs on over the whole log. Start 5 (i = 4) must be LI_M1_mldy1 again, and a section
  // that began the melody afresh in mid-cycle would fail here.
  for (size_t i = 0; i < melody.size(); ++i)
    EXPECT_EQ(melody[i].Name(), "LI_M1_mldy" + std::to_string(i % 4 + 1));
}

// Each bell of LI_M3 has its own picker and delay range, so bells overlap.
TEST(Li, M3BellsKeepTheirOwnDelays) {
  TrackHarness h;
  h.AddAllStems(3.0, 30.0);
  h.Play(17);
  h.RunFrames(kFirstCall + 3 * (kSection + kInterlude));
  const auto events = ParseEvents(h);
  const auto starts = SwitchFrames(events, 0);
  const auto ends = SwitchFrames(events, 1);
  // True when a span lies strictly inside one section. Spans that touch a switch or reach across
  // an interlude are left out, since the section change and not the bell's own timing may have
  // shaped them. A section still running has no end in the log, so h.frame + 1 stands in and spans
  // up to the last frame count.
  auto inSection = [&](int64_t from, int64_t to) {
    for (size_t i = 0; i < starts.size(); ++i)
      if (from > starts[i] && to < (i < ends.size() ? ends[i] : h.frame + 1))
        return true;
    return false;
  };
  const struct {
    const char* name;
    int64_t minDelay, maxDelay;
  } bells[] = {
      {"LI_M3_bells1", 900, 2700}, {"LI_M3_bells2", 900, 3600}, {"LI_M3_bells3", 900, 1800}};
  std::vector<Sounding> all;
  for (const auto& bell : bells) {
    const auto spans = Soundings(events, bell.name, h.frame);
    int gaps = 0;
    int64_t shortest = INT64_MAX;
    int64_t longest = 0;
    for (size_t i = 0; i + 1 < spans.size(); ++i) {
      // A bell's life is its fade-in, hold and fade-out: 600 ticks.
      if (inSection(spans[i].from, spans[i].to)) {
        EXPECT_NEAR(spans[i].to - spans[i].from, 600 * kFramesPerTick, 2);
      }
      // A gap that crosses an interlude contains the interlude's time as well as the drawn delay,
      // so it says nothing about the range.
      if (!inSection(spans[i].to, spans[i + 1].from))
        continue;
      ++gaps;
      shortest = std::min(shortest, spans[i + 1].from - spans[i].to);
      longest = std::max(longest, spans[i + 1].from - spans[i].to);
      // The lower bound is exact, while the upper one allows two frames for the start to follow
      // the end of the delay.
      EXPECT_GE(spans[i + 1].from - spans[i].to, bell.minDelay * kFramesPerTick) << bell.name;
      EXPECT_LE(spans[i + 1].from - spans[i].to, bell.maxDelay * kFramesPerTick + 2) << bell.name;
    }
    EXPECT_GE(gaps, 5) << bell.name;
    // The drawn delays spread over the whole range.
    const int64_t quarter = (bell.maxDelay - bell.minDelay) / 4;
    // For LI_M3_bells1 a quarter is (2700 - 900) / 4 = 450 ticks, so some gap must be under 1350
    // ticks and some gap over 2250. With no gaps at all, the starting values of shortest and
    // longest fail both checks.
    EXPECT_LT(shortest, (bell.minDelay + quarter) * kFramesPerTick) << bell.name;
    EXPECT_GT(longest, (bell.maxDelay - quarter) * kFramesPerTick) << bell.name;
    all.insert(all.end(), spans.begin(), spans.end());
  }
  // One pair of different bells sounding together is enough. A bell that starts on the very frame
  // another ends does not count as overlapping.
  bool overlap = false;
  for (const Sounding& s : all)
    for (const Sounding& t : all)
      overlap = overlap || (s.name != t.name && s.from < t.to && t.from < s.to);
  EXPECT_TRUE(overlap);
}

// LI_THEME: melody series A and B take turns with runs of 6 to 12 wail-group stems; the
// wail group waits while a melody stem sounds, the melody while a wail or pipe sounds.
TEST(Li, ThemeMelodySeriesTakeTurnsWithWails) {
  TrackHarness h;
  h.AddAllStems(4.0, 20.0);
  h.Play(14);
  uEDANNA_lss& li = ModuleOf<uEDANNA_lss>(h);
  std::vector<uint32_t> seeds;
  uint8_t wailCount = li.LiWailCount;
  std::vector<std::pair<int, int>> counts; // LiWailCount before and after each frame
  // The vector is indexed by frame number, so a logged event can look up the counter around its
  // own frame. The value before a frame is the one left by the previous callback, which is why
  // wailCount is updated last.
  RunRecording(h, kFirstCall + 4 * (kSection + kInterlude), seeds, [&](int64_t frame) {
    counts.resize(static_cast<size_t>(frame) + 1);
    counts[static_cast<size_t>(frame)] = {wailCount, li.LiWailCount};
    wailCount = li.LiWailCount;
  });

  const auto events = ParseEvents(h);
  const std::vector<std::string> wailOrder = {"LI_THEME_wail", "LI_THEME_whine", "LI_THEME_wf1",
                                              "LI_THEME_wf2",  "LI_THEME_wf3",   "LI_THEME_wf4",
                                              "LI_THEME_wf5",  "LI_THEME_wf6"};
  auto isWail = [&](const std::string& name) {
    return std::find(wailOrder.begin(), wailOrder.end(), name) != wailOrder.end();
  };
  // Runs of consecutive melody or wail starts.
  std::vector<std::vector<LoggedEvent>> runs;
  for (const LoggedEvent& e : EventsOf(events, "start")) {
    const bool wail = isWail(e.Name());
    if (!wail && !StartsWith(e.Name(), "LI_THEME_mldy"))
      continue;
    // A new run begins whenever the kind changes. Pads, pipes and rhythm loops were skipped above,
    // so they do not split a run.
    if (runs.empty() || isWail(runs.back().back().Name()) != wail)
      runs.emplace_back();
    runs.back().push_back(e);
  }
  ASSERT_GE(runs.size(), 6u);
  size_t wailNext = 0;
  // The last run is left out because the end of the recording may have cut it short.
  for (size_t r = 0; r + 1 < runs.size(); ++r) {
    const auto& run = runs[r];
    // The runs repeat in fours: series A at 0, wails at 1, series B at 2, wails at 3.
    if (r % 2 == 1) {
      EXPECT_GE(run.size(), 6u);
      EXPECT_LE(run.size(), 12u);
      for (const LoggedEvent& e : run) {
        EXPECT_EQ(e.Name(), wailOrder[wailNext]);
        // The position carries over from one wail run to the next. After a first run of 7, the
        // second must open with LI_THEME_wf6.
        wailNext = (wailNext + 1) % wailOrder.size();
        // Each wail start uses up exactly one count within its own frame.
        EXPECT_EQ(counts.at(static_cast<size_t>(e.frame)).second + 1,
                  counts.at(static_cast<size_t>(e.frame)).first)
            << e.frame;
      }
      continue;
    }
    const bool seriesA = r % 4 == 0;
    ASSERT_EQ(run.size(), seriesA ? 7u : 4u) << "run " << r;
    for (size_t i = 0; i < run.size(); ++i)
      EXPECT_EQ(run[i].Name(),
                (seriesA ? "LI_THEME_mldy" : "LI_THEME_mldyB") + std::to_string(i + 1));
    // The last stem of a series draws the length of the wail run that follows.
    const auto& [before, after] = counts.at(static_cast<size_t>(run.back().frame));
    // The previous wail run must have counted down to 0 before a new length is drawn.
    EXPECT_EQ(before, 0);
    // The following run is compared only if it is not the last. With 8 runs, run 6 is not compared
    // with run 7, which may be incomplete.
    if (r + 2 < runs.size()) {
      EXPECT_EQ(static_cast<size_t>(after), runs[r + 1].size());
    }
  }

  const auto melodies = Soundings(events, "LI_THEME_mldy", h.frame);
  std::vector<Sounding> wailsAndPipes;
  for (const std::string& name : wailOrder) {
    const auto s = Soundings(events, name, h.frame);
    wailsAndPipes.insert(wailsAndPipes.end(), s.begin(), s.end());
  }
  const auto pipes = Soundings(events, "LI_THEME_pipe", h.frame);
  wailsAndPipes.insert(wailsAndPipes.end(), pipes.begin(), pipes.end());
  // Only the frame in which a melody stem starts is tested, against wails and pipes alike. The
  // loop below tests wail starts against melodies; pipe starts are not restricted here.
  for (const Sounding& m : melodies)
    EXPECT_FALSE(SoundsAt(wailsAndPipes, m.from)) << m.name << " at " << m.from;
  for (const LoggedEvent& e : EventsOf(events, "start"))
    if (isWail(e.Name())) {
      EXPECT_FALSE(SoundsAt(melodies, e.frame)) << e.Name() << " at " << e.frame;
    }
}

} // namespace
} // namespace orvalis::testing
