#include <gtest/gtest.h>

#include <filesystem>

#include <fstream>
#include <sstream>

#include "StemFolder.h"
#include "TrackHarness.h"
#include "player/TrackNames.h"
#include "player/TrackNamesFile.h"
#include "scripts/TrackTable.h"

namespace orvalis::testing {
namespace {

struct TrackNamesFileTest : ::testing::Test {
  StemFolder dir;
  std::string path = dir.Path() + "Thandry/Orvalis/config.ini";
  TrackHarness h;
};

TEST_F(TrackNamesFileTest, MissingFileGivesTheDefaultNames) {
  LoadTrackNames(path, h.player);
  EXPECT_EQ(h.player.TrackName(0), "MENU");
  EXPECT_EQ(h.player.TrackName(26), "End Credits");
}

TEST_F(TrackNamesFileTest, ReadsNamesByDefaultNameWithEmptyValuesAndAnyKeyCase) {
  dir.AddFile("Thandry/Orvalis/config.ini",
              "[tracks]\nleis_saav1=\nEnd Credits=The End\nMA_M2=Gulls\n");
  LoadTrackNames(path, h.player);
  EXPECT_EQ(h.player.TrackName(1), "");
  EXPECT_EQ(h.player.TrackName(26), "The End");
  EXPECT_EQ(h.player.TrackName(10), "Gulls");
  EXPECT_EQ(h.player.TrackName(2), "LEIS_SAAV2");
}

TEST_F(TrackNamesFileTest, LongNamesAreCutAt2047Characters) {
  dir.AddFile("Thandry/Orvalis/config.ini", "[Tracks]\nMENU=" + std::string(3000, 'x') + "\n");
  LoadTrackNames(path, h.player);
  EXPECT_EQ(h.player.TrackName(0).size(), 2047u);
}

TEST_F(TrackNamesFileTest, SavesOnlyChangedNamesAndKeepsEverythingElse) {
  dir.AddFile("Thandry/Orvalis/config.ini",
              "; mine\n[Other]\nkeep=1\n[Tracks]\nLEMT=Old\nNotATrack=stays\n");
  h.player.SetTrackName(0, "menu"); // letter case counts
  h.player.SetTrackName(1, "");
  h.player.SetTrackName(26, "The End");
  ASSERT_EQ(SaveTrackNames(path, h.player, {0, 1, 6, 26}).Error(), "");
  TrackHarness fresh;
  LoadTrackNames(path, fresh.player);
  EXPECT_EQ(fresh.player.TrackName(0), "menu");
  EXPECT_EQ(fresh.player.TrackName(1), "");
  EXPECT_EQ(fresh.player.TrackName(26), "The End");
  EXPECT_EQ(fresh.player.TrackName(6), "LEMT"); // its default again: the key is gone
  const std::string text = ReadAll(path);
  EXPECT_NE(text.find("; mine"), std::string::npos);
  EXPECT_NE(text.find("keep=1"), std::string::npos);
  EXPECT_NE(text.find("NotATrack=stays"), std::string::npos);
  EXPECT_EQ(text.find("LEMT"), std::string::npos);
}

// Whatever text a rename is given, the file keeps one line for it: no other key of the
// file is made, changed or hidden, the name reads back with spaces for its line breaks and
// control characters, and a restore removes all of it.
TEST_F(TrackNamesFileTest, NoNameCanMakeChangeOrHideAnotherKey) {
  const std::string before = "; mine\n[Tracks]\nMA_M3=Mine\n[Other]\nkeep=1\n";
  struct Case {
    std::string text;
    std::string name;
  };
  const Case cases[] = {
      {"Line one\nMA_M3=Injected", "Line one MA_M3=Injected"},
      {"a\r\nMENU=x", "a MENU=x"},
      {"a\rMENU=x", "a MENU=x"},
      {"\n[Other]\nkeep=0", "[Other] keep=0"}, // the file keeps no spaces at the ends
      {std::string("a\0MENU=x", 8), "a MENU=x"},
      {"a\u2028MENU=x\u2029b", "a MENU=x b"},
      {"a\u0085MENU=x", "a MENU=x"},
      {"\x1b[2J\t\x7fz", "[2J  z"},
      {"caf\u00e9 \u00c2\u00a0ok", "caf\u00e9 \u00c2\u00a0ok"}, // letters stay as they are
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.AddFile("Thandry/Orvalis/config.ini", before);
    TrackHarness renamed;
    LoadTrackNames(path, renamed.player);
    TrackNames names(renamed.player);
    names.onChanged = [&](const std::vector<int32_t>& rows) {
      ASSERT_EQ(SaveTrackNames(path, renamed.player, rows).Error(), "");
    };
    names.MouseDown(10); // MA_M2
    names.Rename(c.text);
    TrackHarness fresh;
    LoadTrackNames(path, fresh.player);
    for (int32_t row = 0; row < kTrackCount; ++row)
      EXPECT_EQ(fresh.player.TrackName(row), row == 10   ? c.name
                                             : row == 11 ? std::string("Mine")
                                                         : std::string(DefaultTrackNames[row]))
          << row;
    names.Restore();
    EXPECT_EQ(ReadAll(path), before);
  }
}

// One program's names, read at its start and written at every rename as the program does.
struct Writer {
  explicit Writer(const std::string& path) {
    LoadTrackNames(path, h.player);
    names.MarkSaved();
    names.onChanged = [this, path](const std::vector<int32_t>& rows) {
      ASSERT_EQ(SaveTrackNames(path, h.player, rows).Error(), "");
    };
  }
  void Rename(int32_t row, const std::string& name) {
    names.MouseDown(row);
    names.Rename(name);
  }
  void Restore(int32_t row) {
    names.MouseDown(row);
    names.Restore();
  }

  TrackHarness h;
  TrackNames names{h.player};
};

// Two programs on one names file, each started before the other wrote: a write takes the
// file as it is then and changes only the rows its own program renamed or restored since
// its last write, so neither takes away a name of the other's.
TEST_F(TrackNamesFileTest, TwoWritersKeepEachOthersNames) {
  dir.AddFile("Thandry/Orvalis/config.ini", "[Tracks]\nMA_M2=Gulls\n");
  Writer first(path);
  Writer second(path);
  first.Rename(1, "Island");
  second.Rename(26, "The End");
  first.Restore(10);
  second.Rename(1, "Isle"); // the same row: the later write holds
  first.Rename(0, "Start");
  first.names.SaveAtClose();
  second.names.SaveAtClose();
  TrackHarness fresh;
  LoadTrackNames(path, fresh.player);
  EXPECT_EQ(fresh.player.TrackName(0), "Start");
  EXPECT_EQ(fresh.player.TrackName(1), "Isle");
  EXPECT_EQ(fresh.player.TrackName(10), "MA_M2");
  EXPECT_EQ(fresh.player.TrackName(26), "The End");
  EXPECT_EQ(ReadAll(path), "[Tracks]\nLEIS_SAAV1=Isle\nEnd Credits=The End\nMENU=Start\n");
}

// A settings folder that cannot be made (a file stands where it should be) fails the
// write for every user, root included.
TEST_F(TrackNamesFileTest, AFailedWriteNamesTheFile) {
  const std::string blocked = dir.AddFile("Thandry") + "/Orvalis/config.ini";
  h.player.SetTrackName(0, "x");
  const Status saved = SaveTrackNames(blocked, h.player, {0});
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.Error().find(blocked), std::string::npos) << saved.Error();
}

TEST_F(TrackNamesFileTest, AnUnreadableFileIsNeverOverwritten) {
  // A folder where the file should be cannot be read as a file, also by root.
  const std::string odd = dir.Path() + "odd.ini";
  std::filesystem::create_directories(odd);
  h.player.SetTrackName(0, "x");
  EXPECT_FALSE(SaveTrackNames(odd, h.player, {0}));
}

// The names go below the data folder of the XDG rules; without one the error says which
// variables are missing, where it named no file before.
TEST_F(TrackNamesFileTest, TheEnvironmentGivesTheFileOrSaysWhatIsMissing) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows gives the folders from the shell, not from variables";
#endif
  h.player.SetTrackName(0, "Start");
  ASSERT_EQ(SaveTrackNames(Environment{{"HOME", dir.Path() + "home"}}, h.player, {0}).Error(), "");
  EXPECT_EQ(ReadAll(dir.Path() + "home/.local/share/Thandry/Orvalis/config.ini"),
            "[Tracks]\nMENU=Start\n");
  const Environment missing[] = {{}, {{"HOME", "relative"}}};
  const char* messages[] = {
      "no folder for the track names: neither XDG_DATA_HOME nor HOME is set",
      "no folder for the track names: XDG_DATA_HOME is not set and HOME (relative) is not "
      "an absolute path"};
  for (size_t i = 0; i < std::size(missing); ++i)
    EXPECT_EQ(SaveTrackNames(missing[i], h.player, {0}).Error(), messages[i]);
}

} // namespace
} // namespace orvalis::testing
