// The mixer driven offline: notice timing, volume, slides and transport, to the sample.
#include <gtest/gtest.h>

#include <sndfile.h>

#include "SoundFiles.h"
#include "StemFolder.h"
#include "audio/MixerAudio.h"

namespace orvalis::testing {
namespace {

using audio::AudioOutput;
using audio::MixerAudio;

// Each test writes its own small WAV file, opens it as a stream and pulls samples through an
// offline mixer by hand, so time moves only when a test calls Render or Skip. The ramp's sample
// value tells which frame is heard, and the constant level tells which volume is applied, so
// comparing single samples checks position and gain. Notices gather in the shared queue until a
// test drains it. A handle comes back from a helper stopped, and the test sets loop, notice and
// volume before it calls ChannelPlay.
class AudioOffline : public ::testing::Test {
protected:
  AudioOffline() { audio.Init(-1, 44100, notices); }

  StreamHandle Ramp(int64_t frames) {
    // The counter gives every file of a test a name of its own, shared with Level, so a new stream
    // never overwrites the file of one that is still open.
    const std::string path = folder.AddFile("ramp" + std::to_string(files++) + ".wav");
    WriteRamp(path, frames);
    return audio.StreamCreateFile(path);
  }
  // A float WAV holding 0.5 on both sides throughout.
  StreamHandle Level(int64_t frames) {
    const std::string path = folder.AddFile("level" + std::to_string(files++) + ".wav");
    WriteSound(path, {SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2, frames,
                      [](int64_t, int) { return 0.5f; }});
    return audio.StreamCreateFile(path);
  }
  std::vector<float> Render(uint32_t frames) {
    std::vector<float> out(size_t{frames} * 2);
    audio.Render(out.data(), frames);
    return out;
  }
  // Plays on for `frames` frames in blocks of `block` and gives the block of every notice.
  std::vector<int64_t> NoticeBlocks(int64_t frames, uint32_t block, bool mix) {
    std::vector<int64_t> blocks;
    std::vector<float> out(size_t{block} * 2);
    // Whole blocks are played until `frames` is covered, so the last may run past it: 350 frames
    // in blocks of 735 play 735.
    for (int64_t b = 0; b * block < frames; ++b) {
      if (mix)
        audio.Render(out.data(), block);
      else
        audio.Skip(block);
      // Draining after each block is what ties a notice to block b; draining once at the end would
      // lose that.
      for (const Notice& n : Drain(notices)) {
        EXPECT_EQ(n.kind, kind);
        blocks.push_back(b);
      }
    }
    return blocks;
  }

  StemFolder folder;
  NoticeQueue notices;
  // Declared after the queue and the folder, and so destroyed before them: the mixer is handed the
  // queue in Init and must not outlive it.
  MixerAudio audio{AudioOutput::Offline};
  // The kind NoticeBlocks expects of every notice; a test sets it before calling.
  NoticeKind kind = NoticeKind::StreamEnd;
  int files = 0;
};

TEST_F(AudioOffline, NoticeComesInTheBlockOfTheLastSample) {
  struct Case {
    int64_t length;
    bool loop;
    uint32_t block;
  };
  const Case cases[] = {
      {100, false, 735},  {100, true, 735},  {735, false, 735}, {735, true, 735},
      {1000, false, 735}, {1000, true, 735}, {5000, true, 735}, {100, true, 1},
      {1000, false, 1},   {1000, true, 1},   {2205, true, 441},
  };
  for (const Case& c : cases) {
    for (const bool mix : {true, false}) {
      SCOPED_TRACE(::testing::Message() << c.length << (c.loop ? " looped" : " once") << " block "
                                        << c.block << (mix ? " mixed" : " skipped"));
      const StreamHandle stream = Ramp(c.length);
      ASSERT_NE(stream, 0u);
      kind = c.loop ? NoticeKind::LoopPass : NoticeKind::StreamEnd;
      audio.ChannelSetEndNotice(stream, kind);
      audio.ChannelSetLoop(stream, c.loop);
      audio.ChannelPlay(stream, true);
      // Three and a half passes, so a looped stream is stopped in mid-pass and a stream played
      // once has long ended.
      const int64_t total = c.length * 7 / 2;
      // NoticeBlocks plays whole blocks, so the passes are counted up to the rounded length: 100
      // looped frames give a total of 350 but 735 played, hence seven notices in block 0.
      const int64_t rendered = (total + c.block - 1) / c.block * c.block;
      std::vector<int64_t> expected;
      // The last sample of pass p has index p * length - 1. For 1000 frames in blocks of 735 these
      // are 999, 1999 and 2999, in blocks 1, 2 and 4. Without the - 1, a 735-frame pass that fills
      // block 0 exactly would be expected in block 1.
      for (int64_t pass = 1; pass * c.length <= rendered && (c.loop || pass == 1); ++pass)
        expected.push_back((pass * c.length - 1) / c.block);
      EXPECT_EQ(NoticeBlocks(total, c.block, mix), expected);
      audio.StreamFree(stream);
    }
  }
}

TEST_F(AudioOffline, LoopGoesOnFromTheStartWithinTheBlock) {
  const StreamHandle stream = Ramp(1000);
  audio.ChannelSetLoop(stream, true);
  audio.ChannelPlay(stream, true);
  // One call spans three seams, at frames 1000, 2000 and 3000, with no gap or repeated frame
  // allowed at any of them.
  const std::vector<float> out = Render(3500);
  for (int64_t i = 0; i < 3500; ++i) {
    ASSERT_EQ(out[size_t(i) * 2], RampSample(i % 1000)) << i;
    ASSERT_EQ(out[size_t(i) * 2 + 1], -RampSample(i % 1000)) << i;
  }
}

TEST_F(AudioOffline, OnceStreamEndsInSilence) {
  const StreamHandle stream = Ramp(1000);
  audio.ChannelPlay(stream, true);
  const std::vector<float> out = Render(1470);
  EXPECT_EQ(out[size_t{999} * 2], RampSample(999));
  for (size_t i = size_t{1000} * 2; i < out.size(); ++i)
    ASSERT_EQ(out[i], 0.0f);
}

// A block is written over whole, whatever it held: silence where nothing plays, the sum of
// the voices where they overlap, whichever of them ends first.
TEST_F(AudioOffline, TheWholeBlockIsWrittenOver) {
  const std::vector<int64_t> cases[] = {{}, {300}, {300, 600}, {600, 300}, {300, 300, 500}};
  for (const std::vector<int64_t>& lengths : cases) {
    SCOPED_TRACE(::testing::Message() << lengths.size() << " voices");
    std::vector<StreamHandle> streams;
    for (const int64_t length : lengths) {
      streams.push_back(Ramp(length));
      audio.ChannelPlay(streams.back(), true);
    }
    // The filler of 7 shows up any sample the mixer leaves unwritten or adds to instead of
    // replacing.
    std::vector<float> out(size_t{2} * 735, 7.0f);
    audio.Render(out.data(), 735);
    for (int64_t i = 0; i < 735; ++i) {
      float expected = 0.0f;
      for (const int64_t length : lengths)
        expected += i < length ? RampSample(i) : 0.0f;
      // Exact comparison works because all voices hold the same sample at frame i, so the order in
      // which they are added cannot change the rounding.
      ASSERT_EQ(out[size_t(i) * 2], expected) << i;
      ASSERT_EQ(out[size_t(i) * 2 + 1], -expected) << i;
    }
    for (const StreamHandle stream : streams)
      audio.StreamFree(stream);
  }
}

TEST_F(AudioOffline, PlayStartsAtTheNextBlock) {
  const StreamHandle stream = Ramp(5000);
  // The block rendered before the start must not count as played time: the stream begins at its
  // frame 0, not 735.
  Render(735);
  audio.ChannelPlay(stream, true);
  EXPECT_EQ(Render(735)[0], RampSample(0));
}

TEST_F(AudioOffline, SlideReachesItsTargetOnItsLastSample) {
  struct Case {
    float from;
    float target;
    uint32_t ms;
  };
  // 10 ms is 441 samples; 33 ms is 1455.3, truncated to 1455; 0 ms sets the target at once.
  const Case cases[] = {{0.0f, 1.0f, 10}, {1.0f, 0.0f, 33}, {0.25f, 0.75f, 1000}, {0.2f, 0.9f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.target << " over " << c.ms);
    const uint32_t samples = c.ms * 44100 / 1000;
    // The stream outlasts the slide by 1000 frames, so the samples after it still show the target
    // volume rather than the end of the file.
    const StreamHandle stream = Level(samples + 1000);
    audio.ChannelSetVolume(stream, c.from);
    audio.ChannelSlideVolume(stream, c.target, c.ms);
    EXPECT_EQ(audio.ChannelIsSliding(stream), samples > 0);
    // Nothing has been rendered yet, so a slide still reads its starting volume.
    EXPECT_FLOAT_EQ(audio.ChannelGetVolume(stream), samples > 0 ? c.from : c.target);
    audio.ChannelPlay(stream, true);
    // Stops one sample short of the end; the guard also keeps samples - 1 from wrapping round for
    // the 0 ms case.
    if (samples > 1) {
      const std::vector<float> head = Render(samples - 1);
      for (uint32_t k = 0; k + 1 < samples; ++k) {
        // The step is taken before the sample is heard: sample 0 of a 441-sample slide from 0 to 1
        // already has volume 1/441, and sample 440 has exactly 1.
        const float volume = c.from + (c.target - c.from) * float(k + 1) / float(samples);
        ASSERT_NEAR(head[size_t{k} * 2], 0.5f * volume, 1e-6f) << k;
      }
      EXPECT_NE(head[size_t{samples - 2} * 2], 0.5f * c.target);
      EXPECT_TRUE(audio.ChannelIsSliding(stream));
      EXPECT_NEAR(audio.ChannelGetVolume(stream),
                  c.from + (c.target - c.from) * float(samples - 1) / float(samples), 1e-6f);
    }
    // The first frame here is the slide's last sample, which must be at the target itself. Without
    // a slide one frame is enough, and index 1 is its right side.
    const std::vector<float> tail = Render(samples > 0 ? 10 : 1);
    EXPECT_EQ(tail[samples > 0 ? 0 : 1], 0.5f * c.target);
    EXPECT_EQ(tail.back(), 0.5f * c.target);
    EXPECT_FALSE(audio.ChannelIsSliding(stream));
    EXPECT_EQ(audio.ChannelGetVolume(stream), c.target);
    audio.StreamFree(stream);
  }
}

TEST_F(AudioOffline, NewSlideStartsFromThePresentVolume) {
  const StreamHandle stream = Level(44100);
  audio.ChannelSetVolume(stream, 0.0f);
  audio.ChannelSlideVolume(stream, 1.0f, 100); // 4410 samples
  audio.ChannelPlay(stream, true);
  Render(2205);
  EXPECT_FLOAT_EQ(audio.ChannelGetVolume(stream), 0.5f);
  audio.ChannelSlideVolume(stream, 0.0f, 50); // 2205 samples from 0.5
  EXPECT_FLOAT_EQ(audio.ChannelGetVolume(stream), 0.5f);
  const std::vector<float> out = Render(2205);
  // The new slide's first sample is already one of 2205 steps down from 0.5; the other 0.5 is the
  // level in the file.
  EXPECT_NEAR(out[0], 0.5f * 0.5f * 2204.0f / 2205.0f, 1e-6f);
  EXPECT_EQ(out[size_t{2204} * 2], 0.0f);
  EXPECT_FALSE(audio.ChannelIsSliding(stream));
}

TEST_F(AudioOffline, PauseKeepsThePositionAndTheSlide) {
  const StreamHandle stream = Ramp(5000);
  audio.ChannelSetVolume(stream, 0.0f);
  audio.ChannelSlideVolume(stream, 1.0f, 1000);
  audio.ChannelPlay(stream, true);
  Render(1000);
  const float volume = audio.ChannelGetVolume(stream);
  audio.ChannelPause(stream);
  for (float s : Render(735))
    ASSERT_EQ(s, 0.0f);
  EXPECT_TRUE(audio.ChannelIsSliding(stream));
  EXPECT_EQ(audio.ChannelGetVolume(stream), volume);
  // At full volume the output can be compared with the ramp directly.
  audio.ChannelSetVolume(stream, 1.0f);
  // False resumes at frame 1000, where the pause fell; true, below, rewinds to frame 0.
  audio.ChannelPlay(stream, false);
  EXPECT_EQ(Render(1)[0], RampSample(1000));
  audio.ChannelPlay(stream, true);
  EXPECT_EQ(Render(1)[0], RampSample(0));
}

// A paused loop raises no loop-pass notice, mixed or skipped; after the resume its pass
// ends when the rest of the file has played.
TEST_F(AudioOffline, APausedLoopRaisesNoNotice) {
  for (const bool mix : {true, false}) {
    SCOPED_TRACE(mix ? "mixed" : "skipped");
    const StreamHandle stream = Ramp(1000);
    audio.ChannelSetEndNotice(stream, NoticeKind::LoopPass);
    audio.ChannelSetLoop(stream, true);
    audio.ChannelPlay(stream, true);
    auto play = [&](uint32_t frames) {
      if (mix)
        Render(frames);
      else
        audio.Skip(frames);
      return Drain(notices).size();
    };
    EXPECT_EQ(play(600), 0u);
    audio.ChannelPause(stream);
    // Long enough for twenty passes if the pause did not hold the position.
    EXPECT_EQ(play(20000), 0u);
    audio.ChannelPlay(stream, false);
    // 600 + 399 leaves the pass one frame short, so the next single frame must raise the notice.
    EXPECT_EQ(play(399), 0u);
    EXPECT_EQ(play(1), 1u);
    audio.StreamFree(stream);
  }
}

TEST_F(AudioOffline, StopAndFreeSilenceAtOnceAndRaiseNothingMore) {
  for (const bool free : {false, true}) {
    const StreamHandle stream = Ramp(1000);
    audio.ChannelSetEndNotice(stream, NoticeKind::StreamEnd);
    audio.ChannelPlay(stream, true);
    Render(500);
    if (free)
      audio.StreamFree(stream);
    else
      audio.ChannelStop(stream);
    // The 500 frames left would end well within these 2000, so a voice still running would be
    // heard and would raise its notice.
    for (float s : Render(2000))
      ASSERT_EQ(s, 0.0f);
    EXPECT_TRUE(Drain(notices).empty());
  }
}

TEST_F(AudioOffline, StaleHandlesNeverReachANewerStream) {
  const StreamHandle old = Ramp(5000);
  audio.StreamFree(old);
  const StreamHandle stream = Ramp(5000);
  // Unless the slot is reused, the calls below would prove nothing about telling old handles from
  // new.
  ASSERT_EQ(old & 0xFFF, stream & 0xFFF); // the same slot, another generation
  ASSERT_NE(old, stream);
  audio.ChannelPlay(stream, true);
  for (const StreamHandle stale : {old, StreamHandle{0}}) {
    audio.ChannelStop(stale);
    audio.ChannelPause(stale);
    audio.ChannelSetVolume(stale, 0.0f);
    // A slide of 0 ms takes effect at once, so one that reached the new stream would show in its
    // volume below.
    audio.ChannelSlideVolume(stale, 0.0f, 0);
    audio.ChannelSetEndNotice(stale, NoticeKind::StreamEnd);
    audio.StreamFree(stale);
    EXPECT_FALSE(audio.ChannelIsSliding(stale));
    EXPECT_EQ(audio.ChannelGetVolume(stale), 0.0f);
  }
  EXPECT_EQ(Render(1)[0], RampSample(0));
  EXPECT_EQ(audio.ChannelGetVolume(stream), 1.0f);
}

TEST_F(AudioOffline, GlobalVolumeScalesEveryStream) {
  const StreamHandle a = Level(10000);
  const StreamHandle b = Level(10000);
  audio.ChannelSetVolume(b, 0.5f);
  audio.ChannelPlay(a, true);
  audio.ChannelPlay(b, true);
  const struct {
    uint32_t global;
    // Full volume gives 0.5 + 0.5 * 0.5 = 0.75, and 5000 of 10000 halves it; 20000 is held to
    // 10000 and gives 0.75 again.
    float expected;
  } cases[] = {{10000, 0.75f}, {5000, 0.375f}, {0, 0.0f}, {20000, 0.75f}};
  for (const auto& c : cases) {
    audio.SetGlobalStreamVolume(c.global);
    EXPECT_FLOAT_EQ(Render(1)[0], c.expected) << c.global;
  }
}

} // namespace
} // namespace orvalis::testing
