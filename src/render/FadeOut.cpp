#include "FadeOut.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvalis::render {

void FadeOut::Apply(float* stereo, uint32_t frames) {
  const int64_t end = position_ + frames;
  const int64_t from = std::max(position_, start_);
  for (int64_t at = from; at < end; ++at) {
    // 0 at the fade's first frame, 1 at its last (and at once for a fade of one frame).
    const double x =
        length_ > 1 ? static_cast<double>(at - start_) / static_cast<double>(length_ - 1) : 1.0;
    const auto gain = static_cast<float>(0.5 + 0.5 * std::cos(std::numbers::pi * x));
    float* frame = stereo + 2 * (at - position_);
    frame[0] *= gain;
    frame[1] *= gain;
  }
  position_ = end;
}

} // namespace orvalis::render
