#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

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
  names.onChanged = [&] {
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

} // namespace
} // namespace orvalis::testing
