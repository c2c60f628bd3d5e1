#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "StemFolder.h"
#include "TrackHarness.h"
#include "player/Session.h"
#include "player/TrackNames.h"

namespace orvalis::testing {
namespace {

// The close writes the names while the audio still runs; a write that fails leaves the audio
// open for the window that stays, and the next close writes again before shutting it down.
TEST(Session, AFailedWriteAtCloseLeavesTheAudioOpenAndTheNextCloseWritesAgain) {
  TrackHarness h;
  TrackNames names{h.player};
  names.MarkSaved();
  h.player.SetTrackName(3, "Renamed");
  bool fail = true;
  std::vector<bool> audioOpenAtWrite;
  names.onChanged = [&](const std::vector<int32_t>&) {
    audioOpenAtWrite.push_back(h.audio.initialised);
    if (fail)
      throw std::runtime_error("cannot write /x/names.ini");
  };

  EXPECT_THROW(EndSession(h.engine, names), std::runtime_error);
  EXPECT_TRUE(h.audio.initialised);
  fail = false;
  EndSession(h.engine, names);
  EXPECT_EQ(audioOpenAtWrite, (std::vector<bool>{true, true}));
  EXPECT_FALSE(h.audio.initialised);
}

// A program that keeps its names in the settings starts with the file's names and writes
// every rename there at once; one that does not (the tools, the tests) leaves the file alone.
TEST(Program, NamesKeptInTheSettingsAreReadAndEveryRenameIsWritten) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows gives the folders from the shell, not from variables";
#endif
  StemFolder dir;
  const std::string path = dir.AddFile("data/Thandry/Orvalis/config.ini", "[Tracks]\nMENU=Start\n");
  const Environment env{{"XDG_DATA_HOME", dir.Path() + "data"}};

  TrackHarness plain;
  plain.player.SelectRow(1);
  plain.program.names.Rename("Left alone");
  EXPECT_EQ(plain.player.TrackName(0), "MENU");
  EXPECT_EQ(ReadAll(path), "[Tracks]\nMENU=Start\n");

  TrackHarness kept;
  kept.program.KeepNamesIn(env);
  EXPECT_EQ(kept.player.TrackName(0), "Start");
  kept.player.SelectRow(1);
  kept.program.names.Rename("Island");
  EXPECT_EQ(ReadAll(path), "[Tracks]\nMENU=Start\nLEIS_SAAV1=Island\n");
}

} // namespace
} // namespace orvalis::testing
