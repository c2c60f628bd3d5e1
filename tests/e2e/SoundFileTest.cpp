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
  SoundFile sound(ResolveOutput(path.string()), frames, riffLimit);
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

} // namespace
} // namespace orvalis::e2e
