#include "Pcm16.h"

#include <cmath>

namespace orvalis::render {

void ConvertToPcm16(const float* in, int16_t* out, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const float low = in[i] > -1.0f ? in[i] : -1.0f; // NaN fails the test: -1
    const float clipped = low < 1.0f ? low : 1.0f;
    const float scaled = clipped * 32767.0f;
    out[i] = static_cast<int16_t>(scaled + std::copysign(0.5f, scaled));
  }
}

} // namespace orvalis::render
