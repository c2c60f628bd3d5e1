// The fade at the end of a rendered sound, on a steady tone as the mix hands it over.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/FadeOut.h"

namespace orvalis::e2e {
namespace {

using render::FadeOut;

// A second of full-scale DC in both channels through a fade of its last 0.2 s, a frame
// of 735 at a time: what comes out is the gain of each frame.
std::vector<float> Gains(int64_t total, int64_t length) {
  FadeOut fade(total, length);
  std::vector<float> gains;
  std::vector<float> frame(2 * 735);
  for (int64_t done = 0; done < total; done += 735) {
    const auto frames = static_cast<uint32_t>(std::min<int64_t>(735, total - done));
    std::fill(frame.begin(), frame.end(), 1.0f);
    fade.Apply(frame.data(), frames);
    for (uint32_t i = 0; i < frames; ++i) {
      EXPECT_EQ(frame[2 * i], frame[2 * i + 1]) << "the channels fade alike";
      gains.push_back(frame[2 * i]);
    }
  }
  return gains;
}

TEST(FadeOut, FullUntilTheFadeThenASmoothDecayToSilence) {
  const int64_t total = 44100;
  const int64_t length = 8820;
  const std::vector<float> gains = Gains(total, length);
  ASSERT_EQ(gains.size(), static_cast<size_t>(total));
  for (int64_t i = 0; i <= total - length; ++i)
    ASSERT_EQ(gains[static_cast<size_t>(i)], 1.0f) << "frame " << i << " is before the fade";
  EXPECT_EQ(gains.back(), 0.0f);
  // Monotone, and no step bigger than the curve's steepest (pi / 2 over the fade).
  const float steepest = static_cast<float>(3.14159265 / 2 / static_cast<double>(length - 1));
  for (int64_t i = total - length; i + 1 < total; ++i) {
    const float step = gains[static_cast<size_t>(i)] - gains[static_cast<size_t>(i + 1)];
    ASSERT_GE(step, 0.0f) << "frame " << i;
    ASSERT_LE(step, steepest * 1.001f) << "frame " << i;
  }
  // Flat at both ends: the first and last steps are tiny.
  EXPECT_LT(gains[static_cast<size_t>(total - length)] -
                gains[static_cast<size_t>(total - length + 1)],
            steepest / 1000);
  EXPECT_LT(gains[static_cast<size_t>(total - 2)], steepest / 1000);
}

TEST(FadeOut, NoFadeLeavesTheSoundAndAWholeFadeStartsAtOnce) {
  for (float gain : Gains(44100, 0))
    ASSERT_EQ(gain, 1.0f);
  const std::vector<float> whole = Gains(44100, 44100);
  EXPECT_EQ(whole.front(), 1.0f);
  EXPECT_LT(whole[100], 1.0f);
  EXPECT_EQ(whole.back(), 0.0f);
}

} // namespace
} // namespace orvalis::e2e
