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
  struct Case {
    const char* name;
    int format;
    int rate;
    int channels;
    int64_t frames;
  };
  const Case cases[] = {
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.name, {c.format, c.rate, c.channels, c.frames, Tone});
    const int64_t decoded = DecodedFrames(path);
    if ((c.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG) {
      EXPECT_EQ(decoded, c.frames); // the encoder's tag makes the decoder gapless
    }
    const int64_t length = (decoded * 44100 * 2 + c.rate) / (int64_t{c.rate} * 2);
    const StreamHandle stream = audio.StreamCreateFile(path);
    ASSERT_NE(stream, 0u);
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
