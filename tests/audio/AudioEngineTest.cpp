// The real engine on the offline library: a looped stem with a fade-in and its loop passes.
#include <gtest/gtest.h>

#include <cmath>

#include <sndfile.h>

#include "RecordingWindow.h"
#include "SoundFiles.h"
#include "StemFolder.h"
#include "audio/MixerAudio.h"
#include "engine/Clock.h"
#include "engine/uExtra.h"
#include "engine/uVariables.h"

namespace orvalis::testing {
namespace {

TEST(AudioEngine, LoopedStemFadesInAndReportsEveryPass) {
  StemFolder folder;
  // One second exactly, as an MP3 without extension, the way the game keeps its stems.
  WriteSound(folder.AddStem("LEIS_test_pad", ""),
             {SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 2, 44100,
              [](int64_t i, int) { return 0.3f * std::sin(static_cast<float>(i) * 0.05f); }});
  SimulatedClock clock;
  audio::MixerAudio audio(audio::AudioOutput::Offline);
  PathLookup files;
  RecordingWindow window;
  Engine engine(clock, audio, files);
  engine.AttachWindow(window);
  engine.DataFolder = folder.Path();
  engine.StartClock();
  audio.Init(-1, 44100, engine.Notices());

  StemSlot slot;
  slot.Request();
  PlayLoop(engine, "LEIS_test_pad", slot, 80, 30, HoldForever, 30);
  ASSERT_TRUE(slot.HoldsVoice());
  const StreamHandle stream = slot.Voice()->Stream;
  ASSERT_NE(stream, 0u);

  std::vector<float> block(size_t{kSamplesPerFrame} * 2);
  std::vector<int64_t> loopFrames;
  for (int64_t frame = 0; frame <= 190; ++frame) {
    if (frame > 0) {
      clock.Set(SimulatedFrameTime(frame));
      engine.EngineTick();
    }
    if (slot.IsLoopPassed())
      loopFrames.push_back(frame);
    else
      ASSERT_TRUE(slot.HoldsVoice()) << frame;
    audio.Render(block.data(), kSamplesPerFrame);
    // The 30-tick fade-in is 1000 ms, 44100 samples: it ends on the last sample of block 59.
    if (frame == 58) {
      EXPECT_LT(audio.ChannelGetVolume(stream), 0.8f);
    }
    if (frame == 59) {
      EXPECT_EQ(audio.ChannelGetVolume(stream), 0.8f);
    }
  }
  // Each pass ends in block 60p - 1; its notice is applied by EngineTick 60p, after which
  // the slot reads 3 until the next tick's Update.
  EXPECT_EQ(loopFrames, (std::vector<int64_t>{60, 120, 180}));
}

} // namespace
} // namespace orvalis::testing
