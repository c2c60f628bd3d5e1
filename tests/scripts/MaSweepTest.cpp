#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MaLog.h"
#include "TrackHarness.h"
#include "engine/uExtra.h"

namespace orvalis::testing {
namespace {

using namespace ma;

constexpr int64_t kSecond = 60; // frames
constexpr int64_t kRunFrames = int64_t{2} * 3600 * kSecond;

struct Tally {
  int interludes = 0;
  int withHolo = 0;
};

// Two simulated hours of one MA row. With auto-advance on, the row is played again
// whenever the player has moved on past the MA rows, so the whole run stays on this module
// and also goes through replays in the middle of its state. The harness checks its
// invariants after every frame; the log is checked at the end.
void Sweep(int32_t row, bool autoAdvance, Tally& tally) {
  SCOPED_TRACE("row " + std::to_string(row) + (autoAdvance ? " with" : " without") +
               " auto-advance");
  TrackHarness h;
  h.AddAllStems(4.3, 7.7, {{"MA_THEME_full", 150.0}, {"MA_THEME_pad1", 31.1}});
  h.player.AutoAdvanceItemClick(autoAdvance);
  h.Play(row);
  while (h.frame < kRunFrames) {
    h.RunFrames(1);
    const int32_t current = h.player.CurrentTrack();
    if (current < 7 || current > 11)
      h.Play(row);
  }

  const auto events = ParseLog(h.events);
  const auto lives = Lives(events);
  const auto spans = Spans(events);
  for (const Life& l : lives)
    EXPECT_TRUE(l.name.rfind("MA_", 0) == 0 ||
                std::find(InterludeNamesD.begin(), InterludeNamesD.end(), l.name) !=
                    InterludeNamesD.end())
        << l.name;
  ASSERT_GE(spans.size(), 4u);
  for (const Span& s : spans) {
    if (s.end == kNever)
      continue;
    const auto holo = std::count_if(lives.begin(), lives.end(), [&](const Life& l) {
      return l.name.rfind("HOLO_", 0) == 0 && s.Holds(l.start);
    });
    const bool switched = std::any_of(spans.begin(), spans.end(),
                                      [&](const Span& next) { return next.begin == s.end; });
    if (s.phase == 0) {
      EXPECT_EQ(holo, 0) << "frame " << s.begin;
      if (switched) {
        EXPECT_EQ(s.end - s.begin, 720 * kSecond) << "frame " << s.begin;
      }
      continue;
    }
    EXPECT_LE(holo, 1) << "frame " << s.begin;
    if (autoAdvance) {
      EXPECT_GE(s.end - s.begin, 600 * 2) << "frame " << s.begin;
      EXPECT_LE(s.end - s.begin, int64_t{600 + 600} * 2 + 5 * kSecond) << "frame " << s.begin;
    } else {
      EXPECT_EQ(s.end - s.begin, 200 * kSecond) << "frame " << s.begin;
    }
    ++tally.interludes;
    tally.withHolo += holo > 0;
  }
}

TEST(MaSweep, EveryRowWithAndWithoutAutoAdvanceForTwoHours) {
  Tally tally;
  for (bool autoAdvance : {false, true})
    for (int32_t row = 7; row <= 11; ++row)
      Sweep(row, autoAdvance, tally);
  // Three interludes in ten play a HOLO_D stem.
  ASSERT_GE(tally.interludes, 60);
  const double share = static_cast<double>(tally.withHolo) / tally.interludes;
  EXPECT_GT(share, 0.15) << tally.withHolo << " of " << tally.interludes;
  EXPECT_LT(share, 0.45) << tally.withHolo << " of " << tally.interludes;
  std::printf("interludes %d, with HOLO_D %d\n", tally.interludes, tally.withHolo);
}

} // namespace
} // namespace orvalis::testing
