/*
 * Checks the text a table of stems shows and how its rows carry over from one snapshot to the
 * next. Cells and the two lines above the table are compared as finished strings, which fixes
 * rounding and time format too. The row update is also fed its own result, as a repeated refresh
 * would do.
 */
#include <gtest/gtest.h>

#include "player/StemsTable.h"

namespace orvalis::testing {
namespace {

StemLane Voice(uint64_t voice, const char* stem, float volume = 1.0f) {
  StemLane lane;
  lane.voice = voice;
  lane.stem = stem;
  lane.volume = volume;
  return lane;
}

// The voice stays at its default, which reads back as 0, so two missing lanes differ only by their
// stem.
StemLane Missing(const char* stem) {
  StemLane lane;
  lane.stem = stem;
  lane.state = LaneState::Missing;
  return lane;
}

std::vector<uint64_t> Voices(const std::vector<StemLane>& rows) {
  std::vector<uint64_t> voices;
  for (const StemLane& row : rows)
    voices.push_back(row.voice);
  return voices;
}

TEST(StemsTable, CellsOfAVoiceAndOfAMissingStem) {
  StemLane loop = Voice(3, "MA_M2_pad", 0.456f);
  loop.group = "pads";
  loop.looped = true;
  loop.state = LaneState::FadingOut;
  // Seconds are cut, not rounded: 61.9 shows as 1:01, while the volume 0.456 is rounded to 46%.
  loop.passTime = 61.9;
  loop.passLength = 125.0;
  loop.loopPasses = 2;
  const std::vector<std::string> voice = {"MA_M2_pad", "pads",        "loop", "fading out",
                                          "46%",       "1:01 / 2:05", "2"};
  StemLane once = Voice(4, "MA_M2_bell", 1.0f);
  once.passTime = 3.0;
  const std::vector<std::string> single = {"MA_M2_bell", "", "once", "holding", "100%", "0:03", ""};
  StemLane missing = Missing("MA_M2_gull");
  missing.group = "gulls";
  const std::vector<std::string> absent = {"MA_M2_gull", "gulls", "", "missing", "", "", ""};
  // Each expected list needs one entry per column, in column order, since the index is not
  // checked.
  for (int column = 0; column < scColumns; ++column) {
    SCOPED_TRACE(StemsColumnTitle(column));
    EXPECT_EQ(StemsCell(loop, column), voice[static_cast<size_t>(column)]);
    EXPECT_EQ(StemsCell(once, column), single[static_cast<size_t>(column)]);
    EXPECT_EQ(StemsCell(missing, column), absent[static_cast<size_t>(column)]);
  }
}

TEST(StemsTable, TheLinesAboveTheTable) {
  StemsSnapshot snapshot;
  EXPECT_EQ(StemsTrackLine(snapshot), "No track");
  EXPECT_EQ(StemsStageLine(snapshot), "stopped");
  snapshot.row = 10;
  snapshot.track = "MA_M2";
  snapshot.stage = StemsStage::Interlude;
  // 199 is 3 * 60 + 19, hence 3:19.
  snapshot.secondsLeft = 199;
  EXPECT_EQ(StemsTrackLine(snapshot), "MA_M2 (row 10)");
  EXPECT_EQ(StemsStageLine(snapshot), "interlude, 3:19 left");
}

// Ended voices leave, the rest keep their rows, new lanes join at the bottom even when the
// snapshot lists them first; only a row whose text changes is reported.
TEST(StemsTable, RowsNeverJump) {
  const std::vector<StemLane> shown = {Voice(1, "a"), Voice(2, "b"), Missing("m"), Voice(4, "d")};
  StemLane louder = Voice(4, "d", 0.5f);
  const std::vector<StemLane> lanes = {Voice(7, "g"), Voice(1, "a"), louder, Missing("m"),
                                       Missing("n")};
  // Voice 2 is gone, so old rows 0, 2 and 3 become 0, 1 and 2. Removed indexes count in the old
  // rows, changed ones in the new: voice 4 moves from 3 to 2 and is reported as 2.
  const StemRowsUpdate update = UpdateStemRows(shown, lanes);
  EXPECT_EQ(update.removed, std::vector<size_t>{1});
  EXPECT_EQ(update.kept, 3u);
  EXPECT_EQ(Voices(update.rows), (std::vector<uint64_t>{1, 0, 4, 7, 0}));
  EXPECT_EQ(update.rows[1].stem, "m");
  EXPECT_EQ(update.rows[4].stem, "n");
  EXPECT_EQ(update.changed, std::vector<size_t>{2});
  EXPECT_EQ(update.rows[2].volume, 0.5f);

  // The same lanes again must change nothing, although their order differs from the rows.
  const StemRowsUpdate same = UpdateStemRows(update.rows, lanes);
  EXPECT_TRUE(same.removed.empty());
  EXPECT_TRUE(same.changed.empty());
  EXPECT_EQ(same.kept, 5u);
}

} // namespace
} // namespace orvalis::testing
