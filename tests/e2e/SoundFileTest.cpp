// orvalis-render's sound writer: the 16-bit conversion, and plain WAV against RF64 at the
// RIFF limit (a stand-in limit for the samples, the real one for the plan).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ToolRun.h"
#include "render/Pcm16.h"
#include "render/SoundFile.h"

namespace orvalis::e2e {
namespace {

namespace fs = std::filesystem;
using render::ConvertToPcm16;
using render::SoundFile;

TEST(SoundFile, ConvertsClippingAndRoundingHalvesAwayFromZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float tiny = 1.0f / 65536.0f; // scaled: 0.49998
  struct Case {
    float in;
    int16_t out;
  };
  const float half = 0.5f / 32767.0f; // scaled: 0.5
  // Scaled by 32767, 0.5 and -0.5 land exactly halfway: 16383.5 and -16383.5; so do
  // half, 3 * half and 5 * half (0.5, 1.5, 2.5), while the float just below half falls short.
  const Case cases[] = {
      {0.0f, 0},          {-0.0f, 0},      {1.0f, 32767},   {-1.0f, -32767},
      {1.5f, 32767},      {-7.0f, -32767}, {inf, 32767},    {-inf, -32767},
      {nan, -32767},      {-nan, -32767},  {tiny, 0},       {-tiny, 0},
      {2 * tiny, 1},      {-2 * tiny, -1}, {3 * tiny, 1},   {-3 * tiny, -1},
      {0.5f, 16384},      {-0.5f, -16384}, {0.25f, 8192},   {-0.25f, -8192},
      {0.999999f, 32767}, {1e-30f, 0},     {half, 1},       {std::nextafter(half, 0.0f), 0},
      {-half, -1},        {3 * half, 2},   {-5 * half, -3},
  };
  // Many at once, so that the vectorised loop and its remainder both see each case.
  std::vector<float> in;
  std::vector<int16_t> expected;
  for (int copy = 0; copy < 7; ++copy)
    for (const Case& c : cases) {
      in.push_back(c.in);
      expected.push_back(c.out);
    }
  std::vector<int16_t> out(in.size());
  ConvertToPcm16(in.data(), out.data(), in.size());
  EXPECT_EQ(out, expected);
}

// Points across [-1, 1], about two to a step of the output, against plain rounding.
TEST(SoundFile, ConversionMatchesRoundingOnTheWholeRange) {
  std::vector<float> in;
  for (int v = -65534; v <= 65534; ++v)
    in.push_back(static_cast<float>(v) / 65534.0f);
  std::vector<int16_t> out(in.size());
  ConvertToPcm16(in.data(), out.data(), in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    const float scaled = in[i] * 32767.0f;
    ASSERT_EQ(out[i], static_cast<int16_t>(scaled < 0 ? scaled - 0.5f : scaled + 0.5f)) << in[i];
  }
}

// One second of a tone through SoundFile, planned as frames.
std::string WriteSecond(const fs::path& path, int64_t frames, uint64_t riffLimit) {
  std::vector<float> stereo(2 * 44100);
  for (size_t i = 0; i < stereo.size(); ++i)
    stereo[i] = static_cast<float>(std::sin(static_cast<double>(i) * 0.01));
  SoundFile sound(ResolveOutput(path.string()), frames, {}, riffLimit);
  sound.Write(stereo.data(), 44100);
  sound.Commit();
  return ReadBytes(path).substr(0, 4);
}

TEST(SoundFile, AWavPastTheRiffLimitIsRf64WithTheSameSamples) {
  const fs::path dir = ScratchFolder();
  const uint64_t dataBytes = 4 * 44100;
  EXPECT_EQ(WriteSecond(dir / "fits.wav", 44100, 36 + dataBytes), "RIFF");
  EXPECT_EQ(WriteSecond(dir / "over.wav", 44100, 36 + dataBytes - 1), "RF64");
  EXPECT_EQ(fs::file_size(dir / "fits.wav"), 44 + dataBytes);
  const Sound fits = ReadSound(dir / "fits.wav");
  const Sound over = ReadSound(dir / "over.wav");
  ASSERT_TRUE(fits.opened && over.opened);
  EXPECT_EQ(over.frames, 44100);
  EXPECT_TRUE(over.samples == fits.samples);
}

TEST(SoundFile, TheRealLimitFallsBetween6h45mAnd6h46m) {
  const fs::path dir = ScratchFolder();
  EXPECT_EQ(WriteSecond(dir / "a.wav", int64_t{6 * 3600 + 45 * 60} * 44100, render::kRiffLimit),
            "RIFF");
  EXPECT_EQ(WriteSecond(dir / "b.wav", int64_t{6 * 3600 + 46 * 60} * 44100, render::kRiffLimit),
            "RF64");
}

// Two seconds of a chord that changes, as the mix hands them over: a frame at a time.
void WriteChord(const fs::path& path, const render::Encoding& encoding) {
  SoundFile sound(ResolveOutput(path.string()), 2 * 44100, encoding);
  std::vector<float> frame(2 * 735);
  for (int64_t block = 0; block < 120; ++block) {
    for (size_t i = 0; i < 735; ++i) {
      const double t = static_cast<double>(block * 735 + static_cast<int64_t>(i)) / 44100.0;
      frame[2 * i] = static_cast<float>(0.3 * std::sin(2 * 3.14159265 * 440 * t));
      frame[2 * i + 1] = static_cast<float>(0.3 * std::sin(2 * 3.14159265 * (550 + 40 * t) * t));
    }
    sound.Write(frame.data(), 735);
  }
  sound.Commit();
}

TEST(SoundFile, EveryFormatReadsBackWithItsLengthAndTags) {
  const fs::path dir = ScratchFolder();
  render::Encoding encoding;
  encoding.tags = {"Amateria: the balance", "Myst III: Exile", "9", "1:00:00, performance 42"};
  struct Case {
    const char* name;
    int rate;
    bool lossless;
  };
  const Case cases[] = {
      {"a.wav", 44100, true},   {"a.flac", 44100, true}, {"a.mp3", 44100, false},
      {"a.opus", 48000, false}, {"a.OGG", 48000, false},
  };
  WriteChord(dir / "plain.wav", {});
  const Sound plain = ReadSound(dir / "plain.wav");
  ASSERT_EQ(plain.frames, 2 * 44100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteChord(dir / c.name, encoding);
    const Sound sound = ReadSound(dir / c.name);
    ASSERT_TRUE(sound.opened);
    EXPECT_EQ(sound.rate, c.rate);
    EXPECT_EQ(sound.channels, 2);
    // A frame of MP3 is 1152 samples: the decoder gives whole frames, the encoder's delay
    // cut off.
    if (c.rate == 48000)
      EXPECT_EQ(sound.frames, 2 * 48000);
    else if (c.lossless)
      EXPECT_EQ(sound.frames, 2 * 44100);
    else
      EXPECT_NEAR(static_cast<double>(sound.frames), 2 * 44100, 1152);
    if (c.lossless) {
      EXPECT_TRUE(sound.samples == plain.samples) << "not the samples of the plain WAV";
    }
    EXPECT_EQ(sound.tags,
              (std::vector<std::string>{encoding.tags.title, encoding.tags.album,
                                        encoding.tags.trackNumber, encoding.tags.comment}));
  }
}

TEST(SoundFile, TheSameSamplesGiveTheSameBytesInEveryFormat) {
  const fs::path dir = ScratchFolder();
  for (const char* extension : {".wav", ".flac", ".mp3", ".opus"}) {
    SCOPED_TRACE(extension);
    WriteChord(dir / (std::string("a") + extension), {});
    WriteChord(dir / (std::string("b") + extension), {});
    const std::string a = ReadBytes(dir / (std::string("a") + extension));
    EXPECT_GT(a.size(), 1000u);
    EXPECT_TRUE(a == ReadBytes(dir / (std::string("b") + extension)));
  }
}

// A lossy encoding of a steady chord stays close to it: the MP3 stereo writer of libsndfile
// 1.2.0 that fills half of each block with noise would fail this.
TEST(SoundFile, LossyFormatsKeepTheMusic) {
  const fs::path dir = ScratchFolder();
  WriteChord(dir / "a.wav", {});
  const Sound plain = ReadSound(dir / "a.wav");
  for (const char* name : {"a.mp3", "b.opus"}) {
    SCOPED_TRACE(name);
    WriteChord(dir / name, {});
    const Sound sound = ReadSound(dir / name);
    ASSERT_GT(sound.frames, 44100);
    // The level (RMS) of each channel in the middle half second is the chord's.
    for (size_t channel = 0; channel < 2; ++channel) {
      const auto rms = [channel](const Sound& s, int64_t from, int64_t to) {
        double sum = 0;
        for (int64_t i = from; i < to; ++i)
          sum += std::pow(s.samples[static_cast<size_t>(2 * i) + channel], 2);
        return std::sqrt(sum / static_cast<double>(to - from));
      };
      const double expected = rms(plain, 44100 * 3 / 4, 44100 * 5 / 4);
      const int64_t middle = sound.rate / 2;
      EXPECT_NEAR(rms(sound, middle * 3 / 2, middle * 5 / 2), expected, 0.02 * expected);
    }
  }
}

TEST(SoundFile, QualityChoosesTheSize) {
  const fs::path dir = ScratchFolder();
  for (const char* extension : {".mp3", ".opus"}) {
    SCOPED_TRACE(extension);
    std::vector<uintmax_t> sizes;
    for (int quality : {0, render::kDefaultQuality, render::kMaxQuality}) {
      render::Encoding encoding;
      encoding.quality = quality;
      const fs::path path = dir / (std::to_string(quality) + extension);
      WriteChord(path, encoding);
      sizes.push_back(fs::file_size(path));
    }
    EXPECT_LT(sizes[0], sizes[1]);
    EXPECT_LT(sizes[1], sizes[2]);
  }
}

} // namespace
} // namespace orvalis::e2e
