#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MaLog.h"
#include "ThemeChecks.h"
#include "ThemeTestSupport.h"
#include "engine/uExtra.h"
#include "scripts/uAMATERIA_lss.h"

namespace orvalis::testing {
namespace {

using namespace ma;

using Args = std::vector<std::string>;

constexpr int64_t kSlack = 4;           // frames: tick rounding at both ends of a delay
constexpr double kPadLoopSeconds = 3.0; // a whole number of mixer blocks
constexpr int64_t kPadLoop = 180;       // frames between the gating pad's loop boundaries

int64_t Ticks(int64_t ticks) {
  return ticks * kFramesPerTick;
}

// True when `frame` is the start of `gate` or one of its loop boundaries while it sounds.
bool OnBoundary(const Life& gate, int64_t frame, int64_t period) {
  return gate.SoundsAt(frame) && (frame - gate.start) % period == 0;
}

// The starts of a group follow `order` over and over, from `first`.
void ExpectCycle(const std::vector<Life>& lives, const std::vector<std::string>& order,
                 size_t first = 0) {
  for (size_t i = 0; i < lives.size(); ++i)
    EXPECT_EQ(lives[i].name, order[(first + i) % order.size()]) << "start " << i;
}

// Within one section: the previous stem's release (or start) and the next start.
bool SameSection(const std::vector<Span>& spans, int64_t a, int64_t b) {
  const Span* s = SpanAt(spans, a);
  return s && s->phase == 0 && s->Holds(b);
}

// ---- MA_THEME_Full: the opening ----

// The opening lasts 135 s with auto-advance and 160 s without; the theme section's pair
// picker draws in its first call, so pad1 comes in the call after the switch.
const OpeningCase kOpening{7, "MA_THEME_full", "55",      135, 160, 8, "MA_THEME_pad1",
                           1, "MA_THEME_Full", "MA_THEME"};

class MaOpening : public ::testing::TestWithParam<bool> {};

TEST_P(MaOpening, PlaysTheOpeningOnceThenTheThemeWithoutAFade) {
  CheckOpening(kOpening, GetParam());
}

INSTANTIATE_TEST_SUITE_P(AutoAdvance, MaOpening, ::testing::Bool());

// Playing the Full track again during its opening: the opening starts again once the old
// one has faded, and the theme follows a whole opening later.
TEST(MaOpeningReplay, TheOpeningWaitsForItsOwnFadeAndIsNotAskedForTwice) {
  TrackHarness h;
  h.AddAllStems(4.0, 20.0, {{"MA_THEME_full", 170.0}});
  h.Play(7);
  h.RunSeconds(30.5);
  h.Play(7);
  h.RunSeconds(170);
  const auto events = ParseEvents(h);
  const auto opening = LivesOf(Lives(events), "MA_THEME_full");
  ASSERT_EQ(opening.size(), 2u);
  EXPECT_GE(opening[1].start, opening[0].end);
  EXPECT_LE(opening[1].start, opening[0].end + 1);
  const auto spans = Spans(events);
  ASSERT_FALSE(spans.empty());
  EXPECT_EQ(spans.back().phase, 0);
  // Section seconds are whole seconds of the clock; the opening began within one.
  EXPECT_GT(spans.back().begin, opening[1].start + 159 * kFramesPerSecond);
  EXPECT_LE(spans.back().begin, opening[1].start + 160 * kFramesPerSecond);
  EXPECT_EQ(h.player.CurrentTrack(), 8);
}

// ---- MA_THEME: relabel at every theme section ----

TEST(MaTheme, RelabelsAtTheStartOfEveryThemeSection) {
  CheckRelabelEverySection(8, 9);
}

// ---- MA_THEME: the section body ----

// One run of MA_THEME (row 8) through its opening, a section, an interlude and the start of
// the next section, with the random seed before every frame and whether the frame drew;
// each test below checks one property of it.
struct MaThemeRun {
  MaThemeRun() {
    TrackHarness h;
    h.AddAllStems(4.0, 20.0, {{"MA_THEME_ghost", 30.0}});
    h.Play(8);
    seedBefore.resize(static_cast<size_t>(last + 1));
    drew.resize(static_cast<size_t>(last + 1));
    for (int64_t f = 1; f <= last; ++f) {
      seedBefore[static_cast<size_t>(f)] = h.engine.RandomSeed;
      h.RunFrames(1);
      drew[static_cast<size_t>(f)] = h.engine.RandomSeed != seedBefore[static_cast<size_t>(f)];
    }
    events = ParseEvents(h);
    lives = Lives(events);
    spans = Spans(events);
    pad1 = LivesOf(lives, "MA_THEME_pad1");
    ghost = LivesOf(lives, "MA_THEME_ghost");
    pad2 = LivesOf(lives, "MA_THEME_pad2");
    ostinato = LivesOf(lives, "MA_THEME_ostinato");
    melodyOrder = StemNames(ModuleOf<uAMATERIA_lss>(h), "MA_THEME_mldy");
  }

  const int64_t last = (60 + 720 + 200 + 600) * kFramesPerSecond;
  std::vector<uint32_t> seedBefore;
  std::vector<bool> drew;
  std::vector<LoggedEvent> events;
  std::vector<Life> lives;
  std::vector<Span> spans;
  std::vector<Life> pad1;
  std::vector<Life> ghost;
  std::vector<Life> pad2;
  std::vector<Life> ostinato;
  std::vector<std::string> melodyOrder;
};

class MaThemeBody : public ::testing::Test {
protected:
  static void SetUpTestSuite() { run_ = new MaThemeRun; }
  static void TearDownTestSuite() {
    delete run_;
    run_ = nullptr;
  }
  void SetUp() override {
    ASSERT_GE(run_->pad1.size(), 4u);
    ASSERT_GE(run_->pad2.size(), 2u);
    ASSERT_GE(run_->ostinato.size(), 1u);
  }
  const MaThemeRun& run = *run_;

private:
  static inline MaThemeRun* run_ = nullptr;
};

// Nothing is drawn in a call unless something has just started, ended or switched (a picker
// draws its next delay in the call after its group fell silent), or a pad2 request was
// dropped beside the ghost or the ostinato in the call before.
TEST_F(MaThemeBody, DrawsOnlyAfterSomethingHappened) {
  std::vector<bool> happened(static_cast<size_t>(run.last + 2));
  for (const LoggedEvent& e : run.events)
    if (e.kind != "caption" && e.kind != "play")
      happened[static_cast<size_t>(e.frame)] = true;
  for (int64_t f = 2; f <= run.last; ++f) {
    const bool dropSeason = SoundingAt(run.ghost, "MA_THEME_ghost", f - 1) ||
                            SoundingAt(run.ostinato, "MA_THEME_ostinato", f - 1);
    if (run.drew[static_cast<size_t>(f)] && !dropSeason) {
      EXPECT_TRUE(happened[static_cast<size_t>(f)] || happened[static_cast<size_t>(f - 1)])
          << "a draw in the quiet frame " << f;
    }
  }
}

// pad1's hold is the first draw of the call that starts it; pad2's is drawn in the call that
// starts it, after at most one delay draw.
TEST_F(MaThemeBody, PadHoldsAreDrawnInTheCallThatStartsThem) {
  for (const Life& p : run.pad1) {
    const uint32_t seed = NextSeed(run.seedBefore[static_cast<size_t>(p.start)]);
    const std::string hold = std::to_string(3600 + DrawFrom(seed, 1801));
    EXPECT_EQ(p.args, (Args{"loop", "40", "90", hold, "90"})) << "frame " << p.start;
  }
  for (const Life& p : run.pad2) {
    const uint32_t s1 = NextSeed(run.seedBefore[static_cast<size_t>(p.start)]);
    const uint32_t s2 = NextSeed(s1);
    ASSERT_EQ(p.args.size(), 5u);
    const std::string hold = p.args[3];
    EXPECT_TRUE(hold == std::to_string(600 + DrawFrom(s1, 601)) ||
                hold == std::to_string(600 + DrawFrom(s2, 601)))
        << "frame " << p.start << " hold " << hold;
    EXPECT_EQ((Args{p.args[0], p.args[1], p.args[2], p.args[4]}), (Args{"loop", "40", "0", "450"}));
  }
}

// pad1 and the ghost take turns without a pause.
TEST_F(MaThemeBody, Pad1AndTheGhostTakeTurns) {
  std::vector<Life> pair;
  std::merge(run.pad1.begin(), run.pad1.end(), run.ghost.begin(), run.ghost.end(),
             std::back_inserter(pair),
             [](const Life& a, const Life& b) { return a.start < b.start; });
  ExpectCycle(pair, {"MA_THEME_pad1", "MA_THEME_ghost"});
  for (size_t i = 1; i < pair.size(); ++i)
    if (SameSection(run.spans, pair[i - 1].end, pair[i].start)) {
      EXPECT_EQ(pair[i].start, pair[i - 1].end + 1) << pair[i].name;
    }
}

// The ostinato starts only with a ghost.
TEST_F(MaThemeBody, TheOstinatoStartsWithAGhost) {
  for (const Life& o : run.ostinato) {
    EXPECT_EQ(o.args, (Args{"loop", "35", "0", "660", "900"}));
    const Life* g = SoundingAt(run.ghost, "MA_THEME_ghost", o.start);
    EXPECT_TRUE(g && g->start == o.start) << "frame " << o.start;
  }
}

// pad2 never starts beside the ghost or the ostinato, and only while pad1 sounds.
TEST_F(MaThemeBody, Pad2StartsOnlyBesidePad1Alone) {
  for (const Life& p : run.pad2) {
    EXPECT_TRUE(SoundingAt(run.pad1, "MA_THEME_pad1", p.start)) << p.start;
    EXPECT_FALSE(SoundingAt(run.ghost, "MA_THEME_ghost", p.start)) << p.start;
    EXPECT_FALSE(SoundingAt(run.ostinato, "MA_THEME_ostinato", p.start)) << p.start;
  }
}

// A pad2 still sounding when the ghost comes fades out over 30 ticks, once.
TEST_F(MaThemeBody, Pad2GivesWayToTheGhost) {
  int fades = 0;
  for (const LoggedEvent& e : run.events) {
    if (e.kind != "fade" || e.Name() != "MA_THEME_pad2" || e.fields.at(1) != "30")
      continue;
    ++fades;
    const Life* g = SoundingAt(run.ghost, "MA_THEME_ghost", e.frame);
    ASSERT_TRUE(g) << e.frame;
    EXPECT_LE(e.frame - g->start, 1) << e.frame;
  }
  int overlaps = 0;
  for (const Life& g : run.ghost)
    overlaps +=
        SoundingAt(run.pad2, "MA_THEME_pad2", g.start) && !SpanAt(run.spans, g.start)->phase;
  EXPECT_EQ(fades, overlaps);
  EXPECT_GT(overlaps, 0) << "the run should show a pad2 that gives way to the ghost";
}

// Bass, harp and melody join only while pad1 sounds; the melody plays in order.
TEST_F(MaThemeBody, BassHarpAndMelodyJoinPad1) {
  for (const char* prefix : {"MA_THEME_bass", "MA_THEME_harp", "MA_THEME_mldy"}) {
    const auto group = LivesOf(run.lives, prefix);
    EXPECT_FALSE(group.empty()) << prefix;
    for (const Life& l : group)
      EXPECT_TRUE(SoundingAt(run.pad1, "MA_THEME_pad1", l.start)) << l.name << " " << l.start;
  }
  ExpectCycle(LivesOf(run.lives, "MA_THEME_mldy"), run.melodyOrder);
  for (const Life& l : LivesOf(run.lives, "MA_THEME_bass"))
    EXPECT_EQ(l.args, (Args{"loop", "50", "0", "450", "300"}));
}

// ---- MA_M1 ----

TEST(MaM1, MelodyStartsOnThePadsLoopBoundaries) {
  TrackHarness h;
  h.AddAllStems(4.0, 20.0, {{"MA_M1_pad", kPadLoopSeconds}});
  h.Play(9);
  h.RunSeconds(1 + 720 + 200 + 300);
  const auto events = ParseEvents(h);
  const auto lives = Lives(events);
  const auto spans = Spans(events);
  const auto pad = LivesOf(lives, "MA_M1_pad");
  ASSERT_EQ(pad.size(), 2u) << "one kept pad per section";
  EXPECT_EQ(pad[0].start, kFramesPerSecond);
  EXPECT_EQ(pad[0].args, (Args{"loop", "50", "90", "65535", "0"}));
  EXPECT_EQ(pad[1].start, spans.at(2).begin);

  const auto melody = LivesOf(lives, "MA_M1_mldy");
  ASSERT_GE(melody.size(), 10u);
  ExpectCycle(melody, StemNames(ModuleOf<uAMATERIA_lss>(h), "MA_M1_mldy"));
  for (size_t i = 0; i < melody.size(); ++i) {
    const Life* gate = SoundingAt(pad, "MA_M1_pad", melody[i].start);
    ASSERT_TRUE(gate) << melody[i].start;
    EXPECT_TRUE(OnBoundary(*gate, melody[i].start, kPadLoop)) << melody[i].start;
    EXPECT_EQ(melody[i].args, (Args{"once", "40"}));
    if (i > 0 && SameSection(spans, melody[i - 1].end, melody[i].start)) {
      const int64_t gap = melody[i].start - melody[i - 1].end;
      EXPECT_GE(gap, Ticks(450) - kSlack);
      EXPECT_LE(gap, Ticks(900) + kPadLoop + kSlack);
    }
  }
  for (const char* prefix : {"MA_M1_stinger", "MA_M1_metal", "MA_M1_hit", "MA_M1_squeal"})
    EXPECT_FALSE(LivesOf(lives, prefix).empty()) << prefix;
}

TEST(MaM1, AMissingPadIsAskedForOnEveryCallAndTheMelodyGoesOn) {
  TrackHarness h;
  h.AddAllStems(4.0, 20.0, {}, {"MA_M1_pad"});
  h.Play(9);
  h.RunSeconds(120);
  const auto lives = Lives(ParseEvents(h));
  EXPECT_TRUE(LivesOf(lives, "MA_M1_pad").empty());
  EXPECT_GT(h.LinesWith("\tmissing\tMA_M1_pad").size(), 100u);
  EXPECT_FALSE(LivesOf(lives, "MA_M1_mldy").empty());
}

// ---- MA_M2 ----

TEST(MaM2, OstinatoWaits4200TicksThenMeetsThePad) {
  TrackHarness h;
  h.AddAllStems(4.0, 20.0, {{"MA_M2_pad", kPadLoopSeconds}});
  h.Play(10);
  h.RunSeconds(1 + 720);
  const auto events = ParseEvents(h);
  const auto lives = Lives(events);
  const auto spans = Spans(events);
  const auto pad = LivesOf(lives, "MA_M2_pad");
  const auto ostinato = LivesOf(lives, "MA_M2_ostinato");
  ASSERT_EQ(pad.size(), 1u);
  ASSERT_GE(ostinato.size(), 2u);
  int64_t silentSince = spans.at(0).begin; // the picker's first call
  for (const Life& o : ostinato) {
    EXPECT_EQ(o.args, (Args{"loop", "50", "180", "3900", "360"}));
    EXPECT_TRUE(OnBoundary(pad[0], o.start, kPadLoop)) << o.start;
    EXPECT_GE(o.start - silentSince, Ticks(4200) - kSlack);
    EXPECT_LE(o.start - silentSince, Ticks(4200) + kPadLoop + kSlack);
    silentSince = o.end;
  }
}

TEST(MaM2, MelodySeriesTakeTurnsAndKeepTheirPlaceAcrossPlays) {
  TrackHarness h;
  h.AddAllStems(4.0, 20.0, {{"MA_M2_pad", kPadLoopSeconds}});
  // The table holds series A (MA_M2_mldy1_1 .. 1_5), then series B (MA_M2_mldy2 .. 6).
  const auto& amateria = ModuleOf<uAMATERIA_lss>(h);
  const std::vector<std::string> order = StemNames(amateria, "MA_M2_mldy");
  const std::vector<std::string> seriesA = StemNames(amateria, "MA_M2_mldy1_");
  auto inB = [&](const std::string& name) {
    return std::find(seriesA.begin(), seriesA.end(), name) == seriesA.end();
  };
  h.Play(10);
  // Play the track again in the middle of series B.
  ASSERT_TRUE(
      h.RunUntil([&] { return h.LinesWith("\tstart\tMA_M2_mldy3\t").size() == 1; }, kSection));
  h.RunSeconds(5);
  h.Play(10);
  h.RunSeconds(600);

  const auto events = ParseEvents(h);
  const auto lives = Lives(events);
  const auto spans = Spans(events);
  const auto pads = LivesOf(lives, "MA_M2_pad");
  const auto melody = LivesOf(lives, "MA_M2_mldy");
  ASSERT_GE(melody.size(), 22u);
  ExpectCycle(melody, order);

  for (size_t i = 0; i < melody.size(); ++i) {
    const Life& m = melody[i];
    EXPECT_EQ(m.args, (Args{"once", "50"}));
    const bool b = inB(m.name);
    if (b) {
      const Life* gate = SoundingAt(pads, "MA_M2_pad", m.start);
      ASSERT_TRUE(gate) << m.name << " " << m.start;
      EXPECT_TRUE(OnBoundary(*gate, m.start, kPadLoop)) << m.name << " " << m.start;
    }
    if (i == 0 || !SameSection(spans, melody[i - 1].start, m.start))
      continue;
    // Within a series the delay runs from the previous stem's end; at a change of series
    // the other picker starts counting in the call after the last stem was requested.
    const bool change = b != inB(melody[i - 1].name);
    const int64_t from = change ? melody[i - 1].start : melody[i - 1].end;
    if (!SameSection(spans, from, m.start))
      continue;
    const int64_t gap = m.start - from;
    EXPECT_GE(gap, Ticks(b ? 900 : 450) - kSlack) << m.name << " " << m.start;
    EXPECT_LE(gap, b ? Ticks(974) + kPadLoop + kSlack : Ticks(900) + kSlack)
        << m.name << " " << m.start;
  }
}

// ---- MA_M3 ----

TEST(MaM3, PadsTakeTurnsAndTheMelodyFollowsTheSoundingPad) {
  TrackHarness h;
  h.AddAllStems(4.0, 20.0, {{"MA_M3_pad1", kPadLoopSeconds}, {"MA_M3_pad2", kPadLoopSeconds}});
  h.Play(11);
  h.RunSeconds(1 + 720 + 200 + 720);
  const auto events = ParseEvents(h);
  const auto lives = Lives(events);
  const auto spans = Spans(events);
  const auto pads = LivesOf(lives, "MA_M3_pad");
  ASSERT_GE(pads.size(), 10u);
  const auto& amateria = ModuleOf<uAMATERIA_lss>(h);
  ExpectCycle(pads, StemNames(amateria, "MA_M3_pad"));
  EXPECT_EQ(pads[0].start, spans.at(0).begin + 1);
  for (size_t i = 0; i < pads.size(); ++i) {
    const bool first = pads[i].name == "MA_M3_pad1";
    EXPECT_EQ(pads[i].args, (Args{"loop", "50", "30", first ? "5686" : "2376", "30"}));
    if (i > 0 && SameSection(spans, pads[i - 1].end, pads[i].start)) {
      EXPECT_EQ(pads[i].start, pads[i - 1].end + 1);
    }
  }

  const auto melody = LivesOf(lives, "MA_M3_mldy");
  ASSERT_GE(melody.size(), 12u);
  const std::vector<std::string> melodyOrder = StemNames(amateria, "MA_M3_mldy");
  ExpectCycle(melody, melodyOrder);
  // First play: the delays are not set yet and start as 300 .. 600.
  EXPECT_GE(melody[0].start - spans.at(0).begin, Ticks(300) - kSlack);
  EXPECT_LE(melody[0].start - spans.at(0).begin, Ticks(600) + kPadLoop + kSlack);
  bool sawPad2 = false;
  int64_t longestRunGap = 0;
  int64_t longestPause = 0;
  for (size_t i = 0; i < melody.size(); ++i) {
    const Life& m = melody[i];
    const Life* gate = nullptr;
    for (const Life& p : pads)
      if (p.SoundsAt(m.start))
        gate = &p;
    ASSERT_TRUE(gate) << m.name << " " << m.start;
    EXPECT_TRUE(OnBoundary(*gate, m.start, kPadLoop)) << m.name << " " << m.start;
    sawPad2 = sawPad2 || gate->name == "MA_M3_pad2";
    if (i == 0 || !SameSection(spans, melody[i - 1].end, m.start))
      continue;
    const bool afterThird = melody[i - 1].name == melodyOrder.back();
    const int64_t gap = m.start - melody[i - 1].end;
    EXPECT_GE(gap, Ticks(afterThird ? 1800 : 300) - kSlack) << m.name << " " << m.start;
    EXPECT_LE(gap, Ticks(afterThird ? 5400 : 600) + kPadLoop + kSlack) << m.name << " " << m.start;
    int64_t& longest = afterThird ? longestPause : longestRunGap;
    longest = std::max(longest, gap);
  }
  EXPECT_TRUE(sawPad2) << "the run should gate the melody on both pads";
  // The drawn delays spread over their ranges.
  EXPECT_GT(longestRunGap, Ticks(450));
  EXPECT_GT(longestPause, Ticks(3600));
}

// ---- Sections and the HOLO_D interludes ----

TEST(MaSections, SectionsAlternateWithInterludesThatMayPlayOneHoloD) {
  CheckSectionsAndInterludes(9, InterludeNamesD);
}

// ---- Auto-advance ----

// The Full and theme tracks go on to MA_M1, the M tracks to the next row.
class MaAdvance : public ::testing::TestWithParam<AdvanceCase> {};

TEST_P(MaAdvance, EachTrackMovesOnAtTheEndOfItsFirstSection) {
  CheckAdvance(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rows, MaAdvance,
                         ::testing::Values(AdvanceCase{7, 135, 9}, AdvanceCase{8, 0, 9},
                                           AdvanceCase{9, 0, 10}, AdvanceCase{10, 0, 11},
                                           AdvanceCase{11, 0, 12}));

} // namespace
} // namespace orvalis::testing
