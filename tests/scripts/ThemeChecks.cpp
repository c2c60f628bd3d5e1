/*
 * The checks play one row in a fresh harness, run it frame by frame and then judge the run from
 * the logged events, with a few reads of player state at the end. Section switches are the
 * backbone: phase 0 marks a section's start, phase 1 its end, and other frames are measured from
 * them. Where a random choice matters, the seed recorded for each frame is replayed to work out
 * what must have been drawn. ASSERT lines on counts come before the indexing that relies on them.
 */
#include "ThemeChecks.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "ThemeTestSupport.h"
#include "engine/uExtra.h"

namespace orvalis::testing {

namespace {

// Frames a stem played once lasts with AddAllStems' lengths.
constexpr int64_t kOnceStem = 4 * kFramesPerSecond;

bool InSet(std::span<const char* const> set, const std::string& name) {
  return std::any_of(set.begin(), set.end(), [&](const char* n) { return name == n; });
}

// Looks in the sets of all kinds, not just the row's own, so a stem from the wrong set still
// counts as an interlude stem and fails the caller's test.
bool IsInterludeStem(const std::string& name) {
  return InSet(InterludeNamesV, name) || InSet(InterludeNamesB, name) ||
         InSet(InterludeNamesD, name);
}

// The check's own Play call logs the first event, so the second one is the advance.
bool PlayedTwice(TrackHarness& h) {
  return h.LinesWith("\tplay\t").size() == 2;
}

// An advance asked for at the end of a section (frame `end`) plays the next row once the
// section's voices have faded over 600 ticks and the interlude's stem, which starts at
// most 600 ticks after the switch, has played out.
void ExpectAdvanceAfterTheFade(int64_t play, int64_t end) {
  // The lower bound holds for a silent interlude too. The upper one relies on kOnceStem, so
  // callers must keep the default stem lengths.
  EXPECT_GE(play, end + 600 * kFramesPerTick);
  EXPECT_LE(play, end + 1 + 600 * kFramesPerTick + kOnceStem + 4);
}

} // namespace

void CheckOpening(const OpeningCase& c, bool autoAdvance) {
  const int64_t length = autoAdvance ? c.secondsWithAdvance : c.secondsWithout;
  TrackHarness h;
  // The opening's file outlasts the expected switch by 30 s and the run stops before it ends. A
  // release in the log could therefore only come from the opening being cut off.
  h.AddAllStems(4.0, 20.0, {{c.opening, static_cast<double>(length + 30)}});
  h.player.AutoAdvanceItemClick(autoAdvance);
  h.Play(c.fullRow);
  h.RunSeconds(static_cast<double>(length + 10));

  const auto events = ParseEvents(h);
  const auto opening = EventsOf(events, "start", c.opening);
  ASSERT_EQ(opening.size(), 1u);
  EXPECT_EQ(opening[0].frame, kFirstCall);
  EXPECT_EQ(opening[0].fields, (std::vector<std::string>{c.opening, "once", c.volume}));

  const auto sections = SwitchFrames(events, 0);
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections[0] - opening[0].frame, length * kFramesPerSecond);
  EXPECT_EQ(EventsOf(events, "section").at(0).fields.at(1), "720");
  // Nothing else sounds during the opening, and the opening is not faded at the switch.
  for (const LoggedEvent& e : EventsOf(events, "start")) {
    if (e.Name() != c.opening) {
      EXPECT_GE(e.frame, sections[0]) << e.Name();
    }
  }
  EXPECT_TRUE(EventsOf(events, "fade").empty());
  EXPECT_TRUE(EventsOf(events, "release", c.opening).empty());
  EXPECT_EQ(EventsOf(events, "start", c.themePad).at(0).frame, sections[0] + c.themePadDelay);

  const auto captions = EventsOf(events, "caption");
  ASSERT_EQ(captions.size(), 2u);
  EXPECT_EQ(captions[0].Name(), c.fullCaption);
  EXPECT_EQ(captions[0].frame, opening[0].frame);
  EXPECT_EQ(captions[1].Name(), c.themeCaption);
  EXPECT_EQ(captions[1].frame, sections[0]);
  EXPECT_EQ(h.player.CurrentTrack(), c.themeRow);
  // The current track moves to the theme in both modes, but the selected row follows only with
  // auto-advance.
  EXPECT_EQ(h.player.SelectedRow(), autoAdvance ? c.themeRow : c.fullRow);
}

std::ostream& operator<<(std::ostream& out, const AdvanceCase& c) {
  return out << "row " << c.row;
}

void CheckAdvance(const AdvanceCase& c) {
  TrackHarness h;
  h.AddAllStems();
  h.player.AutoAdvanceItemClick(true);
  h.Play(c.row);
  // The run stops as the second play is logged, so the last play event is the advance and the
  // selected row is still the one it set. The extra 120 s leave room for the voices to die out.
  ASSERT_TRUE(
      h.RunUntil([&] { return PlayedTwice(h); }, (c.sectionStart + 720 + 120) * kFramesPerSecond));

  const auto events = ParseEvents(h);
  const auto starts = SwitchFrames(events, 0);
  const auto ends = SwitchFrames(events, 1);
  ASSERT_EQ(starts.size(), 1u);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(starts[0], kFirstCall + c.sectionStart * kFramesPerSecond);
  EXPECT_EQ(ends[0] - starts[0], kSection);
  // The countdown stays at 720: the track ends when its voices have died out.
  EXPECT_EQ(EventsOf(events, "section").back().fields.at(1), "720");
  const LoggedEvent play = EventsOf(events, "play").back();
  EXPECT_EQ(play.Name(), std::to_string(c.next));
  ExpectAdvanceAfterTheFade(play.frame, ends[0]);
  EXPECT_EQ(h.player.SelectedRow(), c.next);
}

void CheckRelabelEverySection(int32_t themeRow, int32_t next) {
  TrackHarness h;
  h.AddAllStems();
  h.Play(themeRow);
  // Stops ten frames into the first interlude, which was entered without auto-advance and so keeps
  // its full length although auto-advance is switched on below.
  h.RunFrames(kFirstCall + kSection + 10);
  ASSERT_EQ(SwitchFrames(ParseEvents(h), 1).size(), 1u);
  h.player.SetTrackName(themeRow, "Renamed theme");
  h.player.SelectRow(3);
  h.player.AutoAdvanceItemClick(true);
  // Filled up to the current frame so that an index equals a frame number: at frame 100 it holds
  // 101 zeros and the next push lands at 101.
  std::vector<int32_t> selected(static_cast<size_t>(h.frame) + 1); // after each frame
  // Starting ten frames into the interlude, this many frames end ten frames past the next
  // section's start.
  for (int64_t i = 0; i < kInterlude; ++i) {
    h.RunFrames(1);
    selected.push_back(h.player.SelectedRow());
  }

  const auto events = ParseEvents(h);
  const auto starts = SwitchFrames(events, 0);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(h.player.NowPlayingText(), "Renamed theme");
  EXPECT_EQ(EventsOf(events, "caption").back().frame, starts[1]);
  // Row 3 must last until the very frame before the switch, which ties the change of selection to
  // the section's start.
  EXPECT_EQ(selected.at(static_cast<size_t>(starts[1]) - 1), 3);
  EXPECT_EQ(selected.at(static_cast<size_t>(starts[1])), themeRow);
  EXPECT_EQ(h.player.SelectedRow(), themeRow);
  EXPECT_EQ(h.player.CurrentTrack(), themeRow);

  ASSERT_TRUE(h.RunUntil([&] { return PlayedTwice(h); }, kSection + 120 * kFramesPerSecond));
  EXPECT_EQ(EventsOf(ParseEvents(h), "play").back().Name(), std::to_string(next));
  ExpectAdvanceAfterTheFade(h.frame, starts[1] + kSection);
  EXPECT_EQ(h.player.SelectedRow(), next);
}

void CheckSectionsAndInterludes(int32_t row, std::span<const char* const> interludeSet) {
  TrackHarness h;
  h.AddAllStems();
  h.Play(row);
  std::vector<uint32_t> seeds;
  // Twelve full cycles from Play. The first section starts only at kFirstCall, so the last
  // interlude is cut short by that much and no thirteenth section begins.
  RunRecording(h, 12 * (kSection + kInterlude), seeds, [](int64_t) {});

  const auto events = ParseEvents(h);
  const auto starts = SwitchFrames(events, 0);
  const auto ends = SwitchFrames(events, 1);
  ASSERT_EQ(starts.size(), 12u);
  ASSERT_EQ(ends.size(), 12u);
  EXPECT_EQ(starts[0], kFirstCall);
  for (size_t i = 0; i < ends.size(); ++i) {
    EXPECT_EQ(ends[i] - starts[i], kSection);
    if (i + 1 < starts.size()) {
      EXPECT_EQ(starts[i + 1] - ends[i], kInterlude);
    }
  }
  for (const LoggedEvent& e : EventsOf(events, "section"))
    EXPECT_EQ(e.fields.at(1), e.Name() == "0" ? "720" : "200") << "frame " << e.frame;

  const auto voices = Soundings(events, "", h.frame);
  const auto fades = EventsOf(events, "fade");
  std::vector<LoggedEvent> interludeStems;
  for (const LoggedEvent& e : EventsOf(events, "start"))
    if (IsInterludeStem(e.Name()))
      interludeStems.push_back(e);
  int nonSilent = 0;
  for (size_t i = 0; i < ends.size(); ++i) {
    const int64_t end = ends[i];
    // The last interlude has no following section, so its bound lies one past the final frame to
    // include events logged in that frame.
    const int64_t next = i + 1 < starts.size() ? starts[i + 1] : h.frame + 1;
    for (const Sounding& v : voices) {
      // Only voices sounding on both sides of the switch need a fade; one that starts or ends in
      // that very frame is left out.
      if (v.from < end && end < v.to && !IsInterludeStem(v.name)) {
        EXPECT_TRUE(std::any_of(fades.begin(), fades.end(),
                                [&](const LoggedEvent& f) {
                                  return f.frame == end && f.Name() == v.name &&
                                         f.fields.at(1) == "600";
                                }))
            << v.name << " not faded at " << end;
      }
      if (v.from > end && v.from < next) {
        EXPECT_TRUE(InSet(interludeSet, v.name)) << v.name << " started in an interlude";
      }
    }
    // Nothing draws before the section switch in the call that makes it.
    const bool expected = DrawFrom(NextSeed(seeds.at(static_cast<size_t>(end))), 10) < 3;
    std::vector<LoggedEvent> inside;
    for (const LoggedEvent& e : interludeStems)
      if (e.frame > end && e.frame < next)
        inside.push_back(e);
    // A draw below 3 out of 10 gives exactly one stem, any other draw a silent interlude.
    ASSERT_EQ(inside.size(), expected ? 1u : 0u) << "interlude " << i;
    if (!expected)
      continue;
    ++nonSilent;
    EXPECT_EQ(inside[0].fields.at(1), "once");
    EXPECT_EQ(inside[0].fields.at(2), "50");
    EXPECT_GE(inside[0].frame - end, 300 * kFramesPerTick);
    EXPECT_LE(inside[0].frame - end, 600 * kFramesPerTick + 2);
  }
  // Both outcomes must occur, or one half of the test above would never have been exercised.
  EXPECT_GE(nonSilent, 1);
  EXPECT_LT(nonSilent, 12);
  EXPECT_EQ(EventsOf(events, "caption").size(), 1u);
}

std::ostream& operator<<(std::ostream& out, const GateCase& c) {
  return out << "row " << c.row;
}

void CheckGate(const GateCase& c) {
  TrackHarness h;
  // The pad's file gets its own length, 9 s, so its loop ends differ from those of the 5 s loops.
  h.AddAllStems(3.0, 5.0, {{c.pad, 9.0}});
  h.Play(c.row);
  const StemSlot& pad = SlotNamed(h, c.pad);
  std::set<int64_t> boundaries;
  std::vector<uint32_t> seeds;
  // The flag is read after every frame, since the log has no event for a loop passing its end.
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
  // Two starts may miss a loop end, as a gated stem can also start together with the pad and the
  // run covers two sections.
  EXPECT_GE(onBoundary, gatedStarts - 2);
}

std::ostream& operator<<(std::ostream& out, const DrawCase& c) {
  return out << "row " << c.row;
}

void CheckHoldDrawnEveryCall(const DrawCase& c) {
  TrackHarness h;
  h.AddAllStems(4.0, 20.0);
  h.Play(c.row);
  std::vector<uint32_t> seeds;
  std::vector<int> draws;
  RunRecording(h, kFirstCall + 2 * kSection, seeds, [&](int64_t frame) {
    draws.resize(static_cast<size_t>(frame) + 1);
    // Counts the draws made within this frame, from the seed before it to the seed after it.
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
  int quietOthers = 0; // quiet calls that also drew a picker delay (a dropped request)
  for (int64_t f = starts[0] + 1; f < ends[0]; ++f) {
    const int n = draws[static_cast<size_t>(f)];
    // The hold is drawn in every call of a section, even when no loop starts, so no frame may
    // leave the seed unchanged.
    EXPECT_GE(n, 1) << f;
    if (busyFrames.count(f) == 0) {
      ++quiet;
      quietOthers += n == 1 ? 0 : 1;
    }
  }
  // A section has 720 * 60 = 43200 frames, so this demands that nearly all of them log nothing.
  EXPECT_GT(quiet, 40000);
  // Allows half a percent: 43000 quiet frames may include 215 with extra draws.
  EXPECT_LE(quietOthers, quiet / 200);

  const auto loops = EventsOf(events, "start", c.prefix);
  ASSERT_GE(loops.size(), 3u);
  for (size_t i = 0; i < loops.size(); ++i) {
    const LoggedEvent& e = loops[i];
    // The index runs on across the interlude, so the second section must continue the order where
    // the first left it.
    EXPECT_EQ(e.Name(), c.loops[i % c.loops.size()]);
    // The hold is the first draw of the call that starts the loop: a draw of 1200 gives a hold of
    // 3000 ticks.
    const uint32_t drawn = DrawFrom(NextSeed(seeds[static_cast<size_t>(e.frame)]), 3601);
    EXPECT_EQ(e.fields, (std::vector<std::string>{e.Name(), "loop", c.volume, c.fadeIn,
                                                  std::to_string(1800 + drawn), c.fadeOut}));
  }
}

} // namespace orvalis::testing
