// Sound files of every kind the library reads, their lengths at 44.1 kHz, and broken files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <sndfile.h>

#include "SoundFiles.h"
#include "StemFolder.h"
#include "audio/MixerAudio.h"

namespace orvalis::testing {
namespace {

using audio::AudioOutput;
using audio::MixerAudio;

constexpr int kMp3 = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;

float Tone(int64_t frame, int channel) {
  return 0.5f * std::sin(static_cast<float>(frame) * (0.06f + 0.01f * static_cast<float>(channel)));
}

// A sound file a table test writes: its name and what libsndfile writes into it.
struct FileCase {
  const char* name;
  int format;
  int rate;
  int channels;
  int64_t frames;
};

class AudioFiles : public ::testing::Test {
protected:
  AudioFiles() { audio.Init(-1, 44100, notices); }

  std::string Write(const std::string& name, const SoundParams& params) {
    const std::string path = folder.AddFile(name);
    WriteSound(path, params);
    return path;
  }
  // Plays the stream looped (or once) and gives the sample index of each notice within
  // `frames` frames.
  std::vector<int64_t> NoticeSamples(StreamHandle stream, bool loop, int64_t frames) {
    audio.ChannelSetEndNotice(stream, loop ? NoticeKind::LoopPass : NoticeKind::StreamEnd);
    audio.ChannelSetLoop(stream, loop);
    audio.ChannelPlay(stream, true);
    std::vector<int64_t> samples;
    for (int64_t i = 0; i < frames; ++i) {
      audio.Skip(1);
      for (const Notice& n : Drain(notices)) {
        EXPECT_EQ(n.stream, stream);
        samples.push_back(i);
      }
    }
    return samples;
  }
  std::vector<float> Render(uint32_t frames) {
    std::vector<float> out(size_t{frames} * 2);
    audio.Render(out.data(), frames);
    return out;
  }

  StemFolder folder;
  NoticeQueue notices;
  MixerAudio audio{AudioOutput::Offline};
};

TEST_F(AudioFiles, EveryPassLastsTheDecodedLengthAt44100) {
  const FileCase cases[] = {
      {"pcm8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 44100, 2, 3000},
      {"pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 3000},
      {"pcm24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 44100, 2, 3000},
      {"pcm32.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 44100, 2, 3000},
      {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2, 3000},
      {"ima.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 44100, 2, 3000},
      {"ms.wav", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 44100, 1, 3000},
      {"LEIS_pad", kMp3, 44100, 2, 5000}, // an MP3 without extension
      {"LEIS_low", kMp3, 22050, 1, 3000}, // MPEG-2, mono
      {"low.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 2, 3000},
      {"high.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, 4800},
      {"odd.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 1001}, // 919.66 rounds to 920
      {"quad.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 4, 3000},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.name, {c.format, c.rate, c.channels, c.frames, Tone});
    const int64_t decoded = DecodedFrames(path);
    if ((c.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG) {
      EXPECT_EQ(decoded, c.frames); // the encoder's tag makes the decoder gapless
    }
    const int64_t length = (decoded * 44100 * 2 + c.rate) / (int64_t{c.rate} * 2);
    const StreamHandle stream = audio.StreamCreateFile(path);
    ASSERT_NE(stream, 0u);
    // The length shown to the user comes from the header: exact for WAV, within an MPEG
    // frame for MP3.
    const bool mp3 = (c.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG;
    EXPECT_NEAR(static_cast<double>(audio.StreamLength(stream)), static_cast<double>(length),
                mp3 ? 1152.0 : 0.0);
    EXPECT_EQ(NoticeSamples(stream, true, 3 * length + 10),
              (std::vector<int64_t>{length - 1, 2 * length - 1, 3 * length - 1}));
    audio.StreamFree(stream);
  }
}

TEST_F(AudioFiles, ChannelsBecomeStereoAndRatesKeepTheLevel) {
  struct Case {
    int rate;
    int channels;
    float left;
    float right;
  };
  // Four channels 0.4, 0.2, 0.1, 0.1: the last two go to both sides at half, then the sum is
  // scaled by 1 / (1 + 0.5 * 2).
  const Case cases[] = {{44100, 1, 0.4f, 0.4f},
                        {44100, 2, 0.4f, 0.2f},
                        {44100, 4, 0.25f, 0.15f},
                        {22050, 2, 0.4f, 0.2f},
                        {48000, 1, 0.4f, 0.4f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.channels << " channels at " << c.rate);
    const std::string path = Write("level.wav", {SF_FORMAT_WAV | SF_FORMAT_FLOAT, c.rate,
                                                 c.channels, 20000, [](int64_t, int channel) {
                                                   const float levels[] = {0.4f, 0.2f, 0.1f, 0.1f};
                                                   return levels[channel];
                                                 }});
    const StreamHandle stream = audio.StreamCreateFile(path);
    audio.ChannelPlay(stream, true);
    const std::vector<float> out = Render(10000);
    const float tolerance = c.rate == 44100 ? 1e-6f : 2e-3f;
    EXPECT_NEAR(out[size_t{5000} * 2], c.left, tolerance);
    EXPECT_NEAR(out[5000 * 2 + 1], c.right, tolerance);
    audio.StreamFree(stream);
  }
}

TEST_F(AudioFiles, TruncatedFilesPlayWhatCanBeReadAndEnd) {
  const std::string wav =
      Write("cut.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 10000, Tone});
  std::filesystem::resize_file(wav, 44 + 4000 * 4); // the header still claims 10000 frames
  const StreamHandle once = audio.StreamCreateFile(wav);
  ASSERT_NE(once, 0u);
  EXPECT_EQ(NoticeSamples(once, false, 12000), std::vector<int64_t>{3999});
  const StreamHandle looped = audio.StreamCreateFile(wav);
  EXPECT_EQ(NoticeSamples(looped, true, 12000), (std::vector<int64_t>{3999, 7999, 11999}));
  audio.StreamFree(looped);

  const std::string mp3 = Write("LEIS_cut", {kMp3, 44100, 2, 44100, Tone});
  const auto size = std::filesystem::file_size(mp3);
  std::filesystem::resize_file(mp3, size / 2);
  const StreamHandle cut = audio.StreamCreateFile(mp3);
  ASSERT_NE(cut, 0u);
  const std::vector<int64_t> ends = NoticeSamples(cut, false, 44100);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_LT(ends[0], 44100 * 3 / 4);
}

TEST_F(AudioFiles, DamagedMp3NeverCrashes) {
  const std::string mp3 = Write("LEIS_damaged", {kMp3, 44100, 2, 44100, Tone});
  {
    std::fstream file(mp3, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(2000);
    for (int i = 0; i < 3000; ++i)
      file.put(static_cast<char>(i * 7919 % 251));
  }
  const StreamHandle stream = audio.StreamCreateFile(mp3);
  if (stream != 0) {
    EXPECT_FALSE(NoticeSamples(stream, true, 120000).empty());
  }
}

TEST_F(AudioFiles, WhatHoldsNoSoundGivesHandleZero) {
  const std::string empty = folder.AddFile("COMM/empty");
  const std::string text = folder.AddFile("COMM/readme.wav", "This is not a sound file.\n");
  const std::string header = Write("silence.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 0,
                                                   [](int64_t, int) { return 0.0f; }});
  for (const std::string& path :
       {empty, text, header, folder.Path() + "COMM", folder.Path() + "missing.mp3"}) {
    EXPECT_EQ(audio.StreamCreateFile(path), 0u) << path;
  }
}

} // namespace
} // namespace orvalis::testing

namespace orvalis::testing {
namespace {

// The block (735 frames) of every notice of a looped stream over `blocks` blocks, played
// with sound (Offline, Render) or for its timing alone (Timing, Skip).
std::vector<int64_t> LoopNoticeBlocks(audio::AudioOutput output, const std::string& path,
                                      int64_t blocks) {
  NoticeQueue notices;
  audio::MixerAudio audio(output);
  audio.Init(-1, 44100, notices);
  const StreamHandle stream = audio.StreamCreateFile(path);
  EXPECT_NE(stream, 0u) << path;
  audio.ChannelSetEndNotice(stream, NoticeKind::LoopPass);
  audio.ChannelSetLoop(stream, true);
  audio.ChannelPlay(stream, true);
  std::vector<float> out(size_t{2} * 735);
  std::vector<int64_t> got;
  for (int64_t b = 0; b < blocks; ++b) {
    if (output == audio::AudioOutput::Offline)
      audio.Render(out.data(), 735);
    else
      audio.Skip(735);
    for (size_t n = Drain(notices).size(); n > 0; --n)
      got.push_back(b);
  }
  return got;
}

// A run for its timing alone learns each file's length by decoding it once and keeps time
// by arithmetic: its notices come in the same blocks as those of a run with sound, for files
// held in memory (short) and streamed (long), resampled or not, and for a file of one frame
// (whose passes are so short that the read-ahead's marks of them run out).
TEST(AudioTiming, NoticesComeAsWithSound) {
  const FileCase cases[] = {
      {"one.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 1},
      {"short.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2, 1000},
      {"short22.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 2, 20000},
      {"long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 150000},
      {"long48.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 1, 150000},
      {"long.mp3", kMp3, 22050, 2, 80000},
  };
  StemFolder folder;
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.AddFile(c.name);
    WriteSound(path, {c.format, c.rate, c.channels, c.frames, Tone});
    const std::vector<int64_t> timed = LoopNoticeBlocks(audio::AudioOutput::Timing, path, 600);
    EXPECT_EQ(timed, LoopNoticeBlocks(audio::AudioOutput::Offline, path, 600));
    EXPECT_FALSE(timed.empty());
  }
}

// A looped file of one frame at 8 kHz is six frames at 44.1 kHz: it plays them over and over
// from memory, a pass every six frames.
TEST_F(AudioFiles, AOneFrameFileLoopsFromMemory) {
  const StreamHandle stream = audio.StreamCreateFile(Write(
      "one.wav", {SF_FORMAT_WAV | SF_FORMAT_FLOAT, 8000, 1, 1, [](int64_t, int) { return 0.5f; }}));
  ASSERT_NE(stream, 0u);
  audio.ChannelSetEndNotice(stream, NoticeKind::LoopPass);
  audio.ChannelSetLoop(stream, true);
  audio.ChannelPlay(stream, true);
  size_t passes = 0;
  std::vector<float> pass;
  for (int b = 0; b < 60; ++b) {
    const std::vector<float> out = Render(735);
    passes += Drain(notices).size();
    if (pass.empty())
      pass.assign(out.begin(), out.begin() + 12);
    for (size_t i = 0; i < out.size(); ++i)
      ASSERT_EQ(out[i], pass[(size_t(b) * 735 * 2 + i) % 12]) << "block " << b << " sample " << i;
  }
  EXPECT_NE(pass, std::vector<float>(12, 0.0f));
  EXPECT_EQ(passes, 60u * 735 / 6);
}

// Damaged samples (not a number, infinite, or beyond 12 dB over full scale) play as silence
// in their own voice, whether read as stereo or mixed up from mono; a healthy voice beside
// them is heard as it is.
TEST_F(AudioFiles, DamagedSamplesPlayAsSilenceInTheirVoiceOnly) {
  struct Sample {
    float stored;
    float heard;
  };
  const Sample samples[] = {
      {NAN, 0.0f},    {INFINITY, 0.0f}, {-INFINITY, 0.0f}, {3e38f, 0.0f},
      {-3e38f, 0.0f}, {4.01f, 0.0f},    {-4.5f, 0.0f},     {4.0f, 4.0f},
      {-4.0f, -4.0f}, {0.25f, 0.25f},   {-1.5f, -1.5f},
  };
  const size_t count = std::size(samples);
  const StreamHandle healthy =
      audio.StreamCreateFile(Write("healthy.wav", {SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2, 400,
                                                   [](int64_t, int) { return 0.125f; }}));
  ASSERT_NE(healthy, 0u);
  for (const int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    const StreamHandle damaged = audio.StreamCreateFile(
        Write("damaged" + std::to_string(channels) + ".wav",
              {SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, channels, 400, [&](int64_t frame, int) {
                 return samples[static_cast<size_t>(frame) % count].stored;
               }}));
    ASSERT_NE(damaged, 0u);
    audio.ChannelPlay(healthy, true);
    audio.ChannelPlay(damaged, true);
    const std::vector<float> out = Render(400);
    for (size_t i = 0; i < out.size(); ++i)
      ASSERT_EQ(out[i], samples[i / 2 % count].heard + 0.125f) << i;
    audio.ChannelStop(damaged);
  }
}

} // namespace
} // namespace orvalis::testing
