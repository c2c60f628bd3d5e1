#include <algorithm>
#include <cstdint>
#include <ostream>
#include <set>

#include <gtest/gtest.h>

#include "ThemeTestSupport.h"
#include "scripts/uEDANNA_lss.h"

namespace orvalis::testing {
namespace {

constexpr int64_t kFirstCall = 60; // Play with no voices waits one second
constexpr int64_t kSection = 720 * kFramesPerSecond;
constexpr int64_t kInterlude = 200 * kFramesPerSecond;

// LI_THEME_Full plays its opening once for 202 seconds, with or without auto-advance, and
// then becomes LI_THEME without fading the opening.
class LiOpening : public ::testing::TestWithParam<bool> {};

TEST_P(LiOpening, PlaysTheOpeningThenTheThemeWithoutAFade) {
  const bool autoAdvance = GetParam();
  TrackHarness h;
  h.AddAllStems(4.0, 20.0, {{"LI_THEME_C", 230.0}});
  h.player.AutoAdvanceItemClick(autoAdvance);
  h.Play(13);
  h.RunSeconds(210);

  const auto events = ParseEvents(h);
  const auto opening = EventsOf(events, "start", "LI_THEME_C");
  ASSERT_EQ(opening.size(), 1u);
  EXPECT_EQ(opening[0].frame, kFirstCall);
  EXPECT_EQ(opening[0].fields, (std::vector<std::string>{"LI_THEME_C", "once", "65"}));

  const auto sections = SwitchFrames(events, 0);
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_NEAR(sections[0] - opening[0].frame, 202 * kFramesPerSecond, 1);
  // Nothing else sounds during the opening, and the opening is not faded at the switch.
  for (const LoggedEvent& e : EventsOf(events, "start"))
    if (e.Name() != "LI_THEME_C") {
      EXPECT_GE(e.frame, sections[0]) << e.Name();
    }
  EXPECT_TRUE(EventsOf(events, "fade").empty());
  EXPECT_EQ(EventsOf(events, "start", "LI_THEME_pad1").at(0).frame, sections[0]);

  const auto captions = EventsOf(events, "caption");
  ASSERT_EQ(captions.size(), 2u);
  EXPECT_EQ(captions[0].Name(), "LI_THEME_Full");
  EXPECT_EQ(captions[1].Name(), "LI_THEME");
  EXPECT_EQ(captions[1].frame, sections[0]);
  EXPECT_EQ(h.player.CurrentTrack(), 14);
  EXPECT_EQ(h.player.SelectedRow(), autoAdvance ? 14 : 13);
  EXPECT_EQ(h.engine.LiStage, 1);
}

INSTANTIATE_TEST_SUITE_P(AutoAdvance, LiOpening, ::testing::Bool());

// With auto-advance on, each track plays one section (after the opening, for the Full
// track) and moves on: the Full and theme tracks to LI_M1, the M tracks to the next row.
struct AdvanceCase {
  int32_t row;
  int64_t sectionStart; // seconds from the first script call
  int32_t next;
};

std::ostream& operator<<(std::ostream& out, const AdvanceCase& c) {
  return out << "row " << c.row;
}

class LiAdvance : public ::testing::TestWithParam<AdvanceCase> {};

TEST_P(LiAdvance, MovesOnAfterItsFirstSection) {
  const AdvanceCase c = GetParam();
  TrackHarness h;
  h.AddAllStems();
  h.player.AutoAdvanceItemClick(true);
  h.Play(c.row);
  ASSERT_TRUE(h.RunUntil([&] { return h.LinesWith("\tplay\t").size() == 2; },
                         (c.sectionStart + 720 + 120) * kFramesPerSecond));

  const auto events = ParseEvents(h);
  const auto starts = SwitchFrames(events, 0);
  const auto ends = SwitchFrames(events, 1);
  ASSERT_EQ(starts.size(), 1u);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_NEAR(starts[0], kFirstCall + c.sectionStart * kFramesPerSecond, 1);
  EXPECT_NEAR(ends[0] - starts[0], kSection, 1);
  // The countdown stays at 720: the track ends when its voices have died out.
  EXPECT_EQ(EventsOf(events, "section").back().fields.at(1), "720");
  const LoggedEvent play = EventsOf(events, "play").back();
  EXPECT_EQ(play.Name(), std::to_string(c.next));
  EXPECT_GE(play.frame, ends[0] + 600 * kFramesPerTick - 2);
  EXPECT_EQ(h.player.SelectedRow(), c.next);
}

INSTANTIATE_TEST_SUITE_P(Rows, LiAdvance,
                         ::testing::Values(AdvanceCase{13, 202, 15}, AdvanceCase{14, 0, 15},
                                           AdvanceCase{15, 0, 16}, AdvanceCase{16, 0, 17},
                                           AdvanceCase{17, 0, 18}));

// The theme track takes its own name again at the start of every theme section; with
// auto-advance turned on meanwhile, that also selects its row again.
TEST(Li, ThemeSectionRelabelsEveryTime) {
  TrackHarness h;
  h.AddAllStems();
  h.Play(14);
  h.RunFrames(kFirstCall + kSection + 10);
  ASSERT_EQ(SwitchFrames(ParseEvents(h), 1).size(), 1u);
  h.player.SetTrackName(14, "Edanna theme");
  h.player.SelectRow(3);
  h.player.AutoAdvanceItemClick(true);
  h.RunFrames(kInterlude);

  const auto events = ParseEvents(h);
  const auto starts = SwitchFrames(events, 0);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(h.player.NowPlayingText(), "Edanna theme");
  EXPECT_EQ(EventsOf(events, "caption").back().frame, starts[1]);
  EXPECT_EQ(h.player.SelectedRow(), 14);
  EXPECT_EQ(h.player.CurrentTrack(), 14);

  // The advance finds the row by the name the user gave it.
  ASSERT_TRUE(h.RunUntil([&] { return h.LinesWith("\tplay\t").size() == 2; },
                         kSection + 120 * kFramesPerSecond));
  EXPECT_EQ(EventsOf(ParseEvents(h), "play").back().Name(), "15");
}

// An M track alternates sections of 720 s with interludes of 200 s, fades every voice over
// 600 ticks when a section ends, starts nothing of its own in an interlude and keeps its
// caption. Three interludes in ten (decided by the first draw of the switching call) play
// one HOLO_B stem, 300 to 600 ticks after the switch.
TEST(Li, SectionsAlternateWithHoloBInterludes) {
  TrackHarness h;
  h.AddAllStems(4.0, 20.0, {{"LI_M1_pad1", 9.0}});
  h.Play(15);
  std::vector<uint32_t> seeds;
  RunRecording(h, 12 * (kSection + kInterlude), seeds, [](int64_t) {});

  const auto events = ParseEvents(h);
  const auto starts = SwitchFrames(events, 0);
  const auto ends = SwitchFrames(events, 1);
  ASSERT_EQ(starts.size(), 12u);
  ASSERT_EQ(ends.size(), 12u);
  EXPECT_EQ(starts[0], kFirstCall);
  for (size_t i = 0; i < ends.size(); ++i) {
    EXPECT_NEAR(ends[i] - starts[i], kSection, 1);
    if (i + 1 < starts.size()) {
      EXPECT_NEAR(starts[i + 1] - ends[i], kInterlude, 1);
    }
  }

  const auto voices = Soundings(events, "", h.frame);
  const auto fades = EventsOf(events, "fade");
  const auto holo = EventsOf(events, "start", "HOLO_");
  int nonSilent = 0;
  for (size_t i = 0; i < ends.size(); ++i) {
    const int64_t end = ends[i];
    const int64_t next = i + 1 < starts.size() ? starts[i + 1] : h.frame + 1;
    for (const Sounding& v : voices) {
      if (v.from < end && end < v.to && !StartsWith(v.name, "HOLO_")) {
        EXPECT_TRUE(std::any_of(fades.begin(), fades.end(),
                                [&](const LoggedEvent& f) {
                                  return f.frame == end && f.Name() == v.name &&
                                         f.fields.at(1) == "600";
                                }))
            << v.name << " not faded at " << end;
      }
      if (v.from > end && v.from < next) {
        EXPECT_TRUE(StartsWith(v.name, "HOLO_B")) << v.name << " started in an interlude";
      }
    }
    const bool expected = DrawFrom(NextSeed(seeds.at(static_cast<size_t>(end))), 10) < 3;
    std::vector<LoggedEvent> inside;
    for (const LoggedEvent& e : holo)
      if (e.frame > end && e.frame < next)
        inside.push_back(e);
    ASSERT_EQ(inside.size(), expected ? 1u : 0u) << "interlude " << i;
    if (!expected)
      continue;
    ++nonSilent;
    EXPECT_EQ(inside[0].fields.at(1), "once");
    EXPECT_EQ(inside[0].fields.at(2), "50");
    EXPECT_GE(inside[0].frame - end, 300 * kFramesPerTick);
    EXPECT_LE(inside[0].frame - end, 600 * kFramesPerTick + 2);
  }
  EXPECT_GE(nonSilent, 1);
  EXPECT_LT(nonSilent, 12);
  EXPECT_EQ(EventsOf(events, "caption").size(), 1u);
}

// Gated groups start only with the pad's own request or on a boundary of the pad's loop.
struct GateCase {
  int32_t row;
  std::string pad;
  std::vector<std::string> gated;
};

std::ostream& operator<<(std::ostream& out, const GateCase& c) {
  return out << "row " << c.row;
}

class LiGate : public ::testing::TestWithParam<GateCase> {};

TEST_P(LiGate, GatedStemsStartOnlyOnThePadLoopBoundary) {
  const GateCase c = GetParam();
  TrackHarness h;
  h.AddAllStems(3.0, 5.0, {{c.pad, 9.0}});
  h.Play(c.row);
  const StemSlot& pad = SlotNamed(ModuleOf<uEDANNA_lss>(h), c.pad);
  std::set<int64_t> boundaries;
  std::vector<uint32_t> seeds;
  RunRecording(h, kFirstCall + 2 * (kSection + kInterlude), seeds, [&](int64_t frame) {
    if (pad.IsLoopPassed())
      boundaries.insert(frame);
  });

  const auto events = ParseEvents(h);
  std::set<int64_t> padStarts;
  for (const LoggedEvent& e : EventsOf(events, "start", c.pad))
    padStarts.insert(e.frame);
  int onBoundary = 0;
  int gatedStarts = 0;
  for (const std::string& name : c.gated) {
    for (const LoggedEvent& e : EventsOf(events, "start", name)) {
      ++gatedStarts;
      const bool boundary = boundaries.count(e.frame) != 0;
      onBoundary += boundary ? 1 : 0;
      EXPECT_TRUE(boundary || padStarts.count(e.frame) != 0) << name << " at " << e.frame;
    }
  }
  EXPECT_GE(gatedStarts, 10);
  EXPECT_GE(onBoundary, gatedStarts - 2);
}

INSTANTIATE_TEST_SUITE_P(Bodies, LiGate,
                         ::testing::Values(GateCase{15, "LI_M1_pad1", {"LI_M1_mldy"}},
                                           GateCase{
                                               16, "LI_M2_pad", {"LI_M2_loop", "LI_M2_drum"}}));

TEST(Li, M1MelodyPlaysInOrder) {
  TrackHarness h;
  h.AddAllStems(3.0, 7.0);
  h.Play(15);
  h.RunFrames(kFirstCall + 2 * kSection);
  const auto melody = EventsOf(ParseEvents(h), "start", "LI_M1_mldy");
  ASSERT_GE(melody.size(), 8u);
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
      if (!inSection(spans[i].to, spans[i + 1].from))
        continue;
      ++gaps;
      shortest = std::min(shortest, spans[i + 1].from - spans[i].to);
      longest = std::max(longest, spans[i + 1].from - spans[i].to);
      EXPECT_GE(spans[i + 1].from - spans[i].to, bell.minDelay * kFramesPerTick) << bell.name;
      EXPECT_LE(spans[i + 1].from - spans[i].to, bell.maxDelay * kFramesPerTick + 2) << bell.name;
    }
    EXPECT_GE(gaps, 5) << bell.name;
    // The drawn delays spread over the whole range.
    const int64_t quarter = (bell.maxDelay - bell.minDelay) / 4;
    EXPECT_LT(shortest, (bell.minDelay + quarter) * kFramesPerTick) << bell.name;
    EXPECT_GT(longest, (bell.maxDelay - quarter) * kFramesPerTick) << bell.name;
    all.insert(all.end(), spans.begin(), spans.end());
  }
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
    if (runs.empty() || isWail(runs.back().back().Name()) != wail)
      runs.emplace_back();
    runs.back().push_back(e);
  }
  ASSERT_GE(runs.size(), 6u);
  size_t wailNext = 0;
  for (size_t r = 0; r + 1 < runs.size(); ++r) {
    const auto& run = runs[r];
    if (r % 2 == 1) {
      EXPECT_GE(run.size(), 6u);
      EXPECT_LE(run.size(), 12u);
      for (const LoggedEvent& e : run) {
        EXPECT_EQ(e.Name(), wailOrder[wailNext]);
        wailNext = (wailNext + 1) % wailOrder.size();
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
    EXPECT_EQ(before, 0);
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
  for (const Sounding& m : melodies)
    EXPECT_FALSE(SoundsAt(wailsAndPipes, m.from)) << m.name << " at " << m.from;
  for (const LoggedEvent& e : EventsOf(events, "start"))
    if (isWail(e.Name())) {
      EXPECT_FALSE(SoundsAt(melodies, e.frame)) << e.Name() << " at " << e.frame;
    }
}

// LI_THEME draws a rhythm hold in every call of its body, before a requested rhythm loop
// starts; the loop takes the hold drawn in the call that starts it.
TEST(Li, ThemeDrawsTheRhythmHoldInEveryCall) {
  TrackHarness h;
  h.AddAllStems(4.0, 20.0);
  h.Play(14);
  std::vector<uint32_t> seeds;
  std::vector<int> draws;
  RunRecording(h, kFirstCall + 2 * kSection, seeds, [&](int64_t frame) {
    draws.resize(static_cast<size_t>(frame) + 1);
    draws[static_cast<size_t>(frame)] =
        DrawsBetween(seeds[static_cast<size_t>(frame)], h.engine.RandomSeed);
  });

  const auto events = ParseEvents(h);
  const auto starts = SwitchFrames(events, 0);
  const auto ends = SwitchFrames(events, 1);
  ASSERT_GE(ends.size(), 1u);
  std::set<int64_t> busyFrames;
  for (const LoggedEvent& e : events)
    busyFrames.insert(e.frame);
  int quiet = 0;
  for (int64_t f = starts[0] + 1; f < ends[0]; ++f) {
    const int n = draws[static_cast<size_t>(f)];
    EXPECT_GE(n, 1) << f;
    if (busyFrames.count(f) == 0) {
      ++quiet;
      EXPECT_EQ(n, 1) << f;
    }
  }
  EXPECT_GT(quiet, 40000);

  const auto rhythm = EventsOf(events, "start", "LI_THEME_rhythm");
  ASSERT_GE(rhythm.size(), 3u);
  const std::vector<std::string> order = {"LI_THEME_rhythm1", "LI_THEME_rhythm2",
                                          "LI_THEME_rhythm2a", "LI_THEME_rhythm2b",
                                          "LI_THEME_rhythm2c"};
  for (size_t i = 0; i < rhythm.size(); ++i) {
    const LoggedEvent& e = rhythm[i];
    EXPECT_EQ(e.Name(), order[i % order.size()]);
    const uint32_t drawn = DrawFrom(NextSeed(seeds[static_cast<size_t>(e.frame)]), 3601);
    EXPECT_EQ(e.fields, (std::vector<std::string>{e.Name(), "loop", "40", "360",
                                                  std::to_string(1800 + drawn), "600"}));
  }
}

} // namespace
} // namespace orvalis::testing
