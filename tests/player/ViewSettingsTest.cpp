/*
 * Checks that view settings survive a round trip through the ini file that also holds the track
 * names, and that they reach the player and come back from it. Most tests write a small file by
 * hand, save through the code under test, then load again and look at the raw text for lines that
 * must stay. Others cover bad values, window places on given screens, writes that fail and the
 * folder taken from the environment.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "StemFolder.h"
#include "TrackHarness.h"
#include "player/ViewSettings.h"

namespace orvalis::testing {
namespace {

// Binary mode keeps line ends as they are in the file. A file that cannot be opened gives an empty
// string, so a search for expected text then fails.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ViewSettings, ShowStemsIsRememberedBesideTheTrackNames) {
  StemFolder folder;
  const std::string path = folder.Path() + "config.ini";
  EXPECT_FALSE(LoadShowStems(path));
  // The unnamed stream closes at the end of this statement, so the text is on disk before the save
  // below reads the file.
  std::ofstream(path, std::ios::binary) << "[Tracks]\nMA_M2=Gulls\n; mine\n";
  ASSERT_EQ(SaveShowStems(path, true).Error(), "");
  EXPECT_TRUE(LoadShowStems(path));
  const std::string text = Read(path);
  EXPECT_NE(text.find("[Tracks]"), std::string::npos);
  EXPECT_NE(text.find("MA_M2=Gulls"), std::string::npos);
  EXPECT_NE(text.find("; mine"), std::string::npos);
  EXPECT_NE(text.find("[Stems view]"), std::string::npos);
  // Switching off again must also leave the foreign lines alone, not only the first write that
  // adds the section.
  ASSERT_EQ(SaveShowStems(path, false).Error(), "");
  EXPECT_FALSE(LoadShowStems(path));
  EXPECT_NE(Read(path).find("MA_M2=Gulls"), std::string::npos);
}

TEST(ViewSettings, ANewPerformanceAtEachStartIsOffUntilChosen) {
  StemFolder folder;
  const std::string path = folder.Path() + "config.ini";
  EXPECT_FALSE(LoadNewPerformance(path));
  std::ofstream(path, std::ios::binary) << "[Tracks]\nMA_M2=Gulls\n";
  ASSERT_EQ(SaveNewPerformance(path, true).Error(), "");
  EXPECT_TRUE(LoadNewPerformance(path));
  EXPECT_NE(Read(path).find("MA_M2=Gulls"), std::string::npos);
  // Both switches live in one file, so turning this one on must not turn on the other.
  EXPECT_FALSE(LoadShowStems(path)) << "a key of its own";
  ASSERT_EQ(SaveNewPerformance(path, false).Error(), "");
  EXPECT_FALSE(LoadNewPerformance(path));
}

TEST(ViewSettings, TheStateIsRememberedBesideTheTrackNames) {
  StemFolder folder;
  const std::string path = folder.Path() + "config.ini";
  // With no file yet, this is the first run's state: full volume, row 0 and no place for either
  // window.
  const ViewState first = LoadViewState(path);
  EXPECT_EQ(first.volume, kVolumeBarMax);
  EXPECT_EQ(first.row, 0);
  EXPECT_FALSE(first.autoAdvance);
  EXPECT_FALSE(first.window);
  EXPECT_FALSE(first.stemsShown);
  std::ofstream(path, std::ios::binary) << "[Tracks]\nMA_M2=Gulls\n";
  // The x of -20 is deliberate: a window may start left of the origin, so a negative position has
  // to load as a value, unlike a negative volume or row.
  const ViewState saved{
      7000, 10, true, WindowPlace{-20, 30, 400, 500}, true, WindowPlace{500, 40, 700, 300}};
  ASSERT_EQ(SaveViewState(path, saved).Error(), "");
  const ViewState loaded = LoadViewState(path);
  EXPECT_EQ(loaded.volume, 7000);
  EXPECT_EQ(loaded.row, 10);
  EXPECT_TRUE(loaded.autoAdvance);
  ASSERT_TRUE(loaded.window);
  EXPECT_EQ(loaded.window->x, -20);
  EXPECT_EQ(loaded.window->height, 500);
  EXPECT_TRUE(loaded.stemsShown);
  ASSERT_TRUE(loaded.stemsWindow);
  EXPECT_EQ(loaded.stemsWindow->width, 700);
  EXPECT_NE(Read(path).find("MA_M2=Gulls"), std::string::npos);
}

// A value out of its range or no number at all counts as missing, key by key.
TEST(ViewSettings, ValuesOutOfRangeGiveTheFirstRunsState) {
  StemFolder folder;
  const std::string path = folder.Path() + "config.ini";
  // One bad key drops a whole window place: Width=0 loses the player's window and Left=x the stems
  // window, though their other keys are usable. Shown=1 in the same section still counts.
  std::ofstream(path, std::ios::binary)
      << "[Player]\nVolume=10001\nRow=27\nAutoAdvance=yes\nLeft=1\nTop=2\nWidth=0\n"
         "Height=5\n[Stems view]\nShown=1\nLeft=x\nTop=1\nWidth=1\nHeight=1\n";
  const ViewState state = LoadViewState(path);
  EXPECT_EQ(state.volume, kVolumeBarMax);
  EXPECT_EQ(state.row, 0);
  EXPECT_FALSE(state.autoAdvance);
  EXPECT_FALSE(state.window);
  EXPECT_TRUE(state.stemsShown);
  EXPECT_FALSE(state.stemsWindow);
  // Opening the stream again empties the file, so only these two negative values are left to read.
  std::ofstream(path, std::ios::binary) << "[Player]\nVolume=-1\nRow=-1\n";
  EXPECT_EQ(LoadViewState(path).volume, kVolumeBarMax);
  EXPECT_EQ(LoadViewState(path).row, 0);
}

// The player starts with the remembered volume, Auto advance and row selected, so that
// Play plays it; the row taken back is the selected one, else the playing one, else the
// one remembered.
TEST(ViewSettings, ThePlayerStartsAsRememberedAndGivesItsStateBack) {
  TrackHarness h;
  ViewState state;
  state.volume = 7000;
  state.autoAdvance = true;
  state.row = 5;
  ApplyViewState(state, h.player);
  EXPECT_EQ(h.player.VolumePosition(), 7000);
  EXPECT_EQ(h.audio.globalVolume, 7000u);
  EXPECT_TRUE(h.player.AutoAdvanceChecked());
  EXPECT_EQ(h.player.SelectedRow(), 5);
  h.player.PlayButtonClick();
  EXPECT_EQ(h.player.CurrentTrack(), 5);

  ViewState taken;
  // With the selection cleared, row 5 can come only from the track still playing.
  h.player.SelectRow(-1);
  TakeViewState(h.player, taken);
  EXPECT_EQ(taken.row, 5);
  EXPECT_EQ(taken.volume, 7000);
  EXPECT_TRUE(taken.autoAdvance);
  h.player.StopButtonClick();
  // Nothing is selected or playing now, so the row already in the state passed in must stay; 9
  // differs from the 5 played before, which shows that it was not taken from the player.
  taken.row = 9;
  TakeViewState(h.player, taken);
  EXPECT_EQ(taken.row, 9);
  h.player.SelectRow(3);
  TakeViewState(h.player, taken);
  EXPECT_EQ(taken.row, 3);
}

struct PlaceCase {
  WindowPlace place;
  bool reachable;
};

// Two screens side by side, the right one lower; a window is restored where at least 48
// pixels (its whole width when narrower) of its top 24 lie on one screen.
TEST(ViewSettings, AWindowIsRestoredOnlyWhereAScreenShowsItsTitle) {
  const std::vector<WindowPlace> screens = {{0, 0, 1920, 1080}, {1920, 200, 1280, 1024}};
  // The limits are met exactly: x -169 with width 217 leaves 48 pixels on screen, -170 leaves 47.
  // At y 1056 the top 24 end at 1080, the screen's lower edge; at 1057 they pass it. The place at
  // 1900, 100 has 20 pixels on the left screen and lies above the right one, which starts at y
  // 200. The last is 20 wide and ends at 3200, the right screen's edge.
  const PlaceCase cases[] = {
      {{184, 128, 217, 490}, true},   {{-169, 10, 217, 490}, true},
      {{-170, 10, 217, 490}, false},  {{1900, 100, 217, 490}, false},
      {{1900, 300, 217, 490}, true},  {{100, 1057, 217, 490}, false},
      {{100, 1056, 217, 490}, true},  {{5000, 100, 217, 490}, false},
      {{1900, -30, 217, 490}, false}, {{3180, 200, 20, 40}, true},
  };
  for (const PlaceCase& c : cases)
    EXPECT_EQ(ReachableOnScreens(c.place, screens), c.reachable)
        << c.place.x << "," << c.place.y << " " << c.place.width << "x" << c.place.height;
  // Without a screen no place is reachable.
  EXPECT_FALSE(ReachableOnScreens({0, 0, 100, 100}, {}));
}

TEST(ViewSettings, AFailedWriteIsReported) {
  StemFolder folder;
  const std::string path = folder.Path() + "config.ini";
  // A folder cannot be opened for writing as a file, so both saves must fail and name the path.
  std::filesystem::create_directory(path); // a folder under the file's name
  for (const Status& saved : {SaveShowStems(path, true), SaveViewState(path, ViewState{})}) {
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.Error().find(path), std::string::npos);
  }
}

TEST(ViewSettings, TheEnvironmentGivesTheFileOrSaysWhatIsMissing) {
#ifdef _WIN32
  // The skip returns from the test here, so the checks below do not run on Windows.
  GTEST_SKIP() << "Windows gives the folders from the shell, not from variables";
#endif
  StemFolder folder;
  // HOME alone is enough: the file goes below its .local/share, and loading by the full path
  // proves where it was written.
  ASSERT_EQ(SaveShowStems(Environment{{"HOME", folder.Path() + "home"}}, true).Error(), "");
  EXPECT_TRUE(LoadShowStems(folder.Path() + "home/.local/share/Thandry/Orvalis/config.ini"));
  EXPECT_EQ(SaveShowStems(Environment{}, true).Error(),
            "no folder for the stems view's setting: neither XDG_DATA_HOME nor HOME is set");
}

} // namespace
} // namespace orvalis::testing
