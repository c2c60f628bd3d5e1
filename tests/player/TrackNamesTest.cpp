#include <gtest/gtest.h>

#include "TrackHarness.h"
#include "player/TrackNames.h"

namespace orvalis::testing {
namespace {

struct TrackNamesTest : ::testing::Test {
  TrackHarness h;
  TrackNames names{h.player};
};

TEST_F(TrackNamesTest, PressOnARowSelectsItAndAllowsThePopup) {
  names.MouseDown(4);
  EXPECT_EQ(h.player.SelectedRow(), 4);
  EXPECT_TRUE(names.PopupAllowed());
  names.MouseDown(-1); // below the last row
  EXPECT_EQ(h.player.SelectedRow(), -1);
  EXPECT_FALSE(names.PopupAllowed());
}

TEST_F(TrackNamesTest, RestoreIsOfferedOnlyForARenamedRow) {
  names.MouseDown(2);
  names.MenuPopup();
  EXPECT_FALSE(names.RestoreVisible());
  names.Rename("Island");
  names.MenuPopup();
  EXPECT_TRUE(names.RestoreVisible());
  names.MouseDown(-1);
  names.MenuPopup(); // nothing selected: unchanged
  EXPECT_TRUE(names.RestoreVisible());
}

TEST_F(TrackNamesTest, RenamingThePlayingTrackChangesTheCaptionAtOnce) {
  h.Play(8);
  h.RunSeconds(2);
  ASSERT_EQ(h.player.NowPlayingText(), "MA_THEME");
  EXPECT_EQ(names.RenameStart(), "MA_THEME");
  names.Rename("Theme");
  EXPECT_EQ(h.player.NowPlayingText(), "Theme");
  EXPECT_EQ(h.player.TrackName(8), "Theme");
  names.Restore();
  EXPECT_EQ(h.player.NowPlayingText(), "MA_THEME");
}

TEST_F(TrackNamesTest, RenamingWhileStoppedChangesOnlyTheRow) {
  h.player.SetNowPlayingText("");
  names.MouseDown(0);
  names.Rename("");
  EXPECT_EQ(h.player.TrackName(0), "");
  EXPECT_EQ(h.player.NowPlayingText(), "");
}

TEST_F(TrackNamesTest, NoSelectionMeansNoRenameOrRestore) {
  int changes = 0;
  names.onChanged = [&](const std::vector<int32_t>&) { ++changes; };
  EXPECT_FALSE(names.RenameStart());
  names.Rename("x");
  names.Restore();
  EXPECT_EQ(changes, 0);
  names.MouseDown(1);
  names.Rename("x");
  names.Restore();
  EXPECT_EQ(changes, 2);
}

TEST_F(TrackNamesTest, HintShowsTheDefaultNameOfARenamedRowOncePerRow) {
  h.player.SetTrackName(0, "Menu music");
  EXPECT_EQ(names.MouseMove(0), "MENU"); // row 0 on the very first movement
  EXPECT_FALSE(names.MouseMove(0));      // same row: nothing new
  EXPECT_EQ(names.MouseMove(1), "");     // default name: no hint
  EXPECT_FALSE(names.MouseMove(-1));     // empty part keeps the last row
  EXPECT_EQ(names.LastHintIndex(), 1);
  names.MouseDown(1);
  names.Rename("Other");
  EXPECT_EQ(names.MouseMove(1), "LEIS_SAAV1"); // prepared again after a rename
}

// A rename whose save fails is undone: the row and the caption show the name the file still
// holds, and closing then has nothing to write.
TEST_F(TrackNamesTest, AFailedSaveGivesTheRowBackTheNameTheFileHolds) {
  h.Play(8);
  h.RunSeconds(2);
  names.MarkSaved();
  int writes = 0;
  names.onChanged = [&](const std::vector<int32_t>&) {
    ++writes;
    throw std::runtime_error("cannot write /x/config.ini");
  };
  names.MouseDown(8);
  EXPECT_THROW(names.Rename("Theme"), std::runtime_error);
  EXPECT_EQ(h.player.TrackName(8), "MA_THEME");
  EXPECT_EQ(h.player.NowPlayingText(), "MA_THEME");
  EXPECT_NO_THROW(names.SaveAtClose());
  EXPECT_EQ(writes, 1);
}

TEST_F(TrackNamesTest, ClosingWritesOnlyNamesTheFileDoesNotHold) {
  names.MarkSaved();
  int writes = 0;
  names.SaveAtClose();
  EXPECT_EQ(writes, 0);
  h.player.SetTrackName(3, "Changed elsewhere");
  names.onChanged = [&](const std::vector<int32_t>&) { ++writes; };
  names.SaveAtClose();
  names.SaveAtClose();
  EXPECT_EQ(writes, 1);
}

} // namespace
} // namespace orvalis::testing
