#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "ThemeChecks.h"
#include "ThemeTestSupport.h"
#include "engine/uExtra.h"
#include "scripts/uVOLTAIC_lss.h"

namespace orvalis::testing {
namespace {

const OpeningCase kOpening{19, "EN_THEME_full", "55",      190, 200, 20, "EN_THEME_pad",
                           0,  "EN_THEME_Full", "EN_THEME"};

class EnOpening : public ::testing::TestWithParam<bool> {};

// EN_THEME_Full's opening lasts 190 seconds with auto-advance and 200 without.
TEST_P(EnOpening, PlaysTheOpeningThenTheThemeWithoutAFade) {
  CheckOpening(kOpening, GetParam());
}

INSTANTIATE_TEST_SUITE_P(AutoAdvance, EnOpening, ::testing::Bool());

// The Full and theme tracks go on to EN_M1, the M tracks to the next row.
class EnAdvance : public ::testing::TestWithParam<AdvanceCase> {};

TEST_P(EnAdvance, MovesOnAfterItsFirstSection) {
  CheckAdvance(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rows, EnAdvance,
                         ::testing::Values(AdvanceCase{19, 190, 21}, AdvanceCase{20, 0, 21},
                                           AdvanceCase{21, 0, 22}, AdvanceCase{22, 0, 23},
                                           AdvanceCase{23, 0, 24}));

TEST(En, ThemeSectionRelabelsEveryTime) {
  CheckRelabelEverySection(20, 21);
}

TEST(En, SectionsAlternateWithVoxInterludes) {
  CheckSectionsAndInterludes(21, InterludeNamesV);
}

TEST(En, M2ThudsStartOnlyOnThePadLoopBoundary) {
  CheckGate({22, "EN_M2_pad1", {"EN_M2_thud"}});
}

// EN_M3 draws the loop's hold in every call, before a requested loop starts.
TEST(En, M3DrawsTheLoopHoldInEveryCall) {
  CheckHoldDrawnEveryCall({23, "EN_M3_loop", {"EN_M3_loop"}, "50", "150", "150"});
}

// The frames a set of voices sound at: from their start up to the frame before their
// release (the release comes before the script call of its frame).
bool SoundingAt(const std::vector<Sounding>& spans, int64_t frame) {
  return std::any_of(spans.begin(), spans.end(),
                     [&](const Sounding& s) { return s.from <= frame && frame < s.to; });
}

std::vector<Sounding> SoundingsOf(const std::vector<LoggedEvent>& events,
                                  const std::vector<std::string>& prefixes, int64_t end) {
  std::vector<Sounding> all;
  for (const std::string& prefix : prefixes) {
    const auto spans = Soundings(events, prefix, end);
    all.insert(all.end(), spans.begin(), spans.end());
  }
  std::stable_sort(all.begin(), all.end(),
                   [](const Sounding& a, const Sounding& b) { return a.from < b.from; });
  return all;
}

// Runs of consecutive starts among `prefixes`, split where the kind of stem (the index of
// the prefix it matches) changes.
struct StartRun {
  size_t kind;
  std::vector<LoggedEvent> starts;
};

std::vector<StartRun> Runs(const std::vector<LoggedEvent>& events,
                           const std::vector<std::string>& prefixes) {
  std::vector<StartRun> runs;
  for (const LoggedEvent& e : EventsOf(events, "start")) {
    const auto kind = std::find_if(prefixes.begin(), prefixes.end(),
                                   [&](const std::string& p) { return StartsWith(e.Name(), p); });
    if (kind == prefixes.end())
      continue;
    const auto k = static_cast<size_t>(kind - prefixes.begin());
    if (runs.empty() || runs.back().kind != k)
      runs.push_back({k, {}});
    runs.back().starts.push_back(e);
  }
  return runs;
}

// EN_THEME at program start: melody A three times through, then melody B 4, 8 or 12
// times through (drawn as the last thing of the call in which A's third pass ends), then A
// again; the stingers wait while a melody stem sounds.
TEST(En, ThemeMelodyPassesTakeTurns) {
  TrackHarness h;
  h.AddAllStems();
  h.Play(20);
  uVOLTAIC_lss& en = ModuleOf<uVOLTAIC_lss>(h);
  std::vector<uint32_t> seeds;
  std::vector<std::pair<int, int>> passes; // A and B after each frame
  std::vector<uint32_t> seedAfter;
  RunRecording(h, 6 * (kSection + kInterlude), seeds, [&](int64_t frame) {
    passes.resize(static_cast<size_t>(frame) + 1);
    seedAfter.resize(static_cast<size_t>(frame) + 1);
    passes[static_cast<size_t>(frame)] = {en.EnMelodyAPasses, en.EnMelodyBPasses};
    seedAfter[static_cast<size_t>(frame)] = h.engine.RandomSeed;
  });

  const auto events = ParseEvents(h);
  const auto runs = Runs(events, {"EN_THEME_mldyB", "EN_THEME_mldy"});
  ASSERT_GE(runs.size(), 3u);
  for (size_t r = 0; r + 1 < runs.size(); ++r) {
    const StartRun& run = runs[r];
    const bool melodyA = run.kind == 1;
    EXPECT_EQ(melodyA, r % 2 == 0) << "run " << r;
    for (size_t i = 0; i < run.starts.size(); ++i) {
      const std::string expected = melodyA ? "EN_THEME_mldy" + std::to_string(i % 3 + 1)
                                           : "EN_THEME_mldyB" + std::to_string(i % 4 + 1);
      EXPECT_EQ(run.starts[i].Name(), expected);
    }
    if (!melodyA) {
      const size_t n = run.starts.size();
      EXPECT_TRUE(n == 16 || n == 32 || n == 48) << n;
      continue;
    }
    ASSERT_EQ(run.starts.size(), 9u) << "run " << r;
    const auto last = static_cast<size_t>(run.starts.back().frame);
    EXPECT_EQ(passes[last].first, 0);
    EXPECT_EQ(passes[last].second, 4 * (1 + static_cast<int>(DrawFrom(seedAfter[last], 3))));
    if (r + 2 < runs.size()) {
      EXPECT_EQ(static_cast<size_t>(passes[last].second) * 4, runs[r + 1].starts.size());
    }
  }

  const auto melodies = Soundings(events, "EN_THEME_mldy", h.frame);
  for (const LoggedEvent& e : EventsOf(events, "start", "EN_THEME_stinger"))
    EXPECT_FALSE(SoundingAt(melodies, e.frame)) << e.Name() << " at " << e.frame;
}

// EN_M1: the melody and the strings wait for each other, each in its order; its stinger
// is EN_M2's second stinger, played through EN_M2's slot.
TEST(En, M1MelodyAndStringsExcludeEachOther) {
  TrackHarness h;
  h.AddAllStems(4.0, 12.0);
  h.Play(21);
  const auto stems = ModuleOf<uVOLTAIC_lss>(h).Stems();
  EXPECT_EQ(std::count_if(stems.begin(), stems.end(),
                          [](const Stem& s) { return std::string(s.name) == "EN_M2_stinger2"; }),
            1);
  const StemSlot& stinger = SlotNamed(h, "EN_M2_stinger2");
  std::set<int64_t> stingerHeld;
  std::vector<uint32_t> seeds;
  RunRecording(h, kFirstCall + 2 * (kSection + kInterlude), seeds, [&](int64_t frame) {
    if (stinger.HoldsVoice())
      stingerHeld.insert(frame);
  });

  const auto events = ParseEvents(h);
  const auto melody = Soundings(events, "EN_M1_mldy", h.frame);
  const auto strings = SoundingsOf(events, {"EN_M1_mandolin", "EN_M1_rhythm"}, h.frame);
  ASSERT_GE(melody.size(), 8u);
  ASSERT_GE(strings.size(), 6u);
  const std::vector<std::string> melodyOrder = {"EN_M1_mldy1",  "EN_M1_mldy2",  "EN_M1_mldy3",
                                                "EN_M1_mldy4",  "EN_M1_mldyB1", "EN_M1_mldyB2",
                                                "EN_M1_mldyB3", "EN_M1_mldyB4"};
  const std::vector<std::string> stringsOrder = {"EN_M1_mandolin1", "EN_M1_mandolin2",
                                                 "EN_M1_rhythm1"};
  for (size_t i = 0; i < melody.size(); ++i) {
    EXPECT_EQ(melody[i].name, melodyOrder[i % melodyOrder.size()]);
    EXPECT_FALSE(SoundingAt(strings, melody[i].from)) << melody[i].name << " " << melody[i].from;
  }
  for (size_t i = 0; i < strings.size(); ++i) {
    EXPECT_EQ(strings[i].name, stringsOrder[i % stringsOrder.size()]);
    EXPECT_FALSE(SoundingAt(melody, strings[i].from)) << strings[i].name;
  }

  const auto stingers = EventsOf(events, "start", "EN_M2_");
  ASSERT_GE(stingers.size(), 3u);
  for (const LoggedEvent& e : stingers) {
    EXPECT_EQ(e.fields, (std::vector<std::string>{"EN_M2_stinger2", "once", "50"}));
    EXPECT_EQ(stingerHeld.count(e.frame), 1u) << e.frame;
  }
}

// EN_M2: series A, one to three stingers, B, stingers, C, stingers, then a pause of 2700
// to 5400 ticks before A comes again; within a series 300 to 450 ticks pass between stems.
// A stinger may sound over EN_M2_mldyC2, never over another melody stem.
TEST(En, M2SeriesTakeTurnsWithStingers) {
  TrackHarness h;
  h.AddAllStems(4.0, 20.0, {{"EN_M2_mldyC2", 30.0}});
  h.Play(22);
  uVOLTAIC_lss& en = ModuleOf<uVOLTAIC_lss>(h);
  std::vector<uint32_t> seeds;
  std::vector<int> stingerCount;
  RunRecording(h, 4 * (kSection + kInterlude), seeds, [&](int64_t frame) {
    stingerCount.resize(static_cast<size_t>(frame) + 1);
    stingerCount[static_cast<size_t>(frame)] = en.EnM2StingerCount;
  });

  const auto events = ParseEvents(h);
  const auto interludes = SwitchFrames(events, 1);
  auto sameSection = [&](int64_t from, int64_t to) {
    return std::none_of(interludes.begin(), interludes.end(),
                        [&](int64_t f) { return from <= f && f <= to; });
  };
  const std::vector<std::string> prefixes = {"EN_M2_mldyB", "EN_M2_mldyC", "EN_M2_mldy",
                                             "EN_M2_stinger"};
  const auto runs = Runs(events, prefixes);
  ASSERT_GE(runs.size(), 12u);
  const std::vector<size_t> kinds = {2, 3, 0, 3, 1, 3}; // A S B S C S
  const std::vector<std::string> series[] = {
      {"EN_M2_mldyB1", "EN_M2_mldyB2", "EN_M2_mldyB3", "EN_M2_mldyB4", "EN_M2_mldyB5",
       "EN_M2_mldyB6"},
      {"EN_M2_mldyC1", "EN_M2_mldyC2"},
      {"EN_M2_mldy1", "EN_M2_mldy2", "EN_M2_mldy3", "EN_M2_mldy4"}};
  auto releaseOf = [&](const LoggedEvent& start) {
    for (const LoggedEvent& e : events)
      if (e.frame >= start.frame && e.kind == "release" && e.Name() == start.Name())
        return e.frame;
    return h.frame;
  };
  int pauses = 0;
  for (size_t r = 0; r + 1 < runs.size(); ++r) {
    const StartRun& run = runs[r];
    ASSERT_EQ(run.kind, kinds[r % kinds.size()]) << "run " << r;
    if (run.kind == 3) {
      EXPECT_GE(run.starts.size(), 1u);
      EXPECT_LE(run.starts.size(), 3u);
      continue;
    }
    ASSERT_EQ(run.starts.size(), series[run.kind].size()) << "run " << r;
    for (size_t i = 0; i < run.starts.size(); ++i) {
      EXPECT_EQ(run.starts[i].Name(), series[run.kind][i]);
      // The gap before the stem: after the stem before it in its series, or after the
      // stingers before the series.
      if (i == 0 && r == 0)
        continue;
      const int64_t from = releaseOf(i > 0 ? run.starts[i - 1] : runs[r - 1].starts.back());
      if (!sameSection(from, run.starts[i].frame))
        continue;
      const bool pause = run.kind == 2 && i == 0;
      pauses += pause ? 1 : 0;
      const int64_t minDelay = pause ? 2700 : 300;
      const int64_t maxDelay = pause ? 5400 : 450;
      EXPECT_GE(run.starts[i].frame - from, minDelay * kFramesPerTick) << run.starts[i].Name();
      EXPECT_LE(run.starts[i].frame - from, maxDelay * kFramesPerTick + 2) << run.starts[i].Name();
    }
    // The last stem of a series draws how many stingers follow.
    if (r + 2 < runs.size()) {
      const auto count = stingerCount[static_cast<size_t>(run.starts.back().frame)];
      EXPECT_EQ(static_cast<size_t>(count), runs[r + 1].starts.size()) << "run " << r;
    }
  }
  EXPECT_GE(pauses, 2);

  const auto blockers = SoundingsOf(
      events,
      {"EN_M2_mldy1", "EN_M2_mldy2", "EN_M2_mldy3", "EN_M2_mldy4", "EN_M2_mldyB", "EN_M2_mldyC1"},
      h.frame);
  const auto c2 = Soundings(events, "EN_M2_mldyC2", h.frame);
  int overC2 = 0;
  for (const LoggedEvent& e : EventsOf(events, "start", "EN_M2_stinger")) {
    EXPECT_FALSE(SoundingAt(blockers, e.frame)) << e.Name() << " at " << e.frame;
    overC2 += SoundingAt(c2, e.frame) ? 1 : 0;
  }
  EXPECT_GE(overC2, 2);
}

// EN_M3: one to three accent stems between two melody stems; while EN_M3_loop is asked for
// or sounds, a harp or hits stem that is picked is dropped but still counts, and one that
// already sounds plays on to its end.
TEST(En, M3AccentsTakeTurnsWithTheMelody) {
  TrackHarness h;
  h.AddAllStems(4.0, 20.0,
                {{"EN_M3_mharp1", 25.0},
                 {"EN_M3_mharp2", 25.0},
                 {"EN_M3_mharp3", 25.0},
                 {"EN_M3_mharp4", 25.0},
                 {"EN_M3_hits1", 25.0},
                 {"EN_M3_hits2", 25.0},
                 {"EN_M3_hits3", 25.0}});
  h.Play(23);
  uVOLTAIC_lss& en = ModuleOf<uVOLTAIC_lss>(h);
  std::vector<uint32_t> seeds;
  std::vector<std::pair<int, int>> counts; // EnM3AccentCount before and after each frame
  int count = en.EnM3AccentCount;
  RunRecording(h, 4 * (kSection + kInterlude), seeds, [&](int64_t frame) {
    EXPECT_EQ(VoiceWithoutItsSlot(h), "") << frame;
    counts.resize(static_cast<size_t>(frame) + 1);
    counts[static_cast<size_t>(frame)] = {count, en.EnM3AccentCount};
    count = en.EnM3AccentCount;
  });

  const auto events = ParseEvents(h);
  const auto melody = EventsOf(events, "start", "EN_M3_mldy");
  ASSERT_GE(melody.size(), 20u);
  for (size_t i = 0; i < melody.size(); ++i)
    EXPECT_EQ(melody[i].Name(), "EN_M3_mldy" + std::to_string(i % 5 + 1));

  const std::vector<std::string> accentPrefixes = {"EN_M3_mharp", "EN_M3_stinger", "EN_M3_hits"};
  const auto accents = SoundingsOf(events, accentPrefixes, h.frame);
  // Frames in which the count may change for a reason other than a dropped pick.
  std::set<int64_t> starts;
  for (const Sounding& a : accents)
    starts.insert(a.from);
  for (const LoggedEvent& m : melody)
    starts.insert(m.frame);
  for (size_t i = 0; i + 1 < melody.size(); ++i) {
    const auto between = std::count_if(accents.begin(), accents.end(), [&](const Sounding& a) {
      return a.from > melody[i].frame && a.from < melody[i + 1].frame;
    });
    EXPECT_LE(between, 3) << "after " << melody[i].frame;
  }

  const auto loop = Soundings(events, "EN_M3_loop", h.frame);
  ASSERT_GE(loop.size(), 3u);
  const auto harpsAndHits = SoundingsOf(events, {"EN_M3_mharp", "EN_M3_hits"}, h.frame);
  for (const Sounding& s : harpsAndHits)
    EXPECT_FALSE(SoundingAt(loop, s.from)) << s.name << " at " << s.from;

  int dropped = 0;
  for (size_t f = 0; f < counts.size(); ++f) {
    if (counts[f].second != counts[f].first - 1 || starts.count(static_cast<int64_t>(f)))
      continue;
    ++dropped;
    EXPECT_TRUE(SoundingAt(loop, static_cast<int64_t>(f))) << "count lowered at " << f;
  }
  EXPECT_GE(dropped, 1);

  const auto interludes = SwitchFrames(events, 1);
  int playedOn = 0;
  for (const Sounding& s : harpsAndHits) {
    const bool overLoopStart = std::any_of(loop.begin(), loop.end(), [&](const Sounding& l) {
      return s.from < l.from && l.from < s.to;
    });
    const bool faded = std::any_of(interludes.begin(), interludes.end(),
                                   [&](int64_t f) { return s.from < f && f <= s.to; });
    if (!overLoopStart || faded || s.to >= h.frame)
      continue;
    ++playedOn;
    EXPECT_NEAR(s.to - s.from, 25 * kFramesPerSecond, 2) << s.name << " at " << s.from;
  }
  EXPECT_GE(playedOn, 1);
}

} // namespace
} // namespace orvalis::testing
