#include "Pcm16.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvalis::render {

namespace {

int16_t ToPcm16(float sample) {
  const float low = sample > -1.0f ? sample : -1.0f; // NaN fails the test: -1
  const float clipped = low < 1.0f ? low : 1.0f;
  const float scaled = clipped * 32767.0f;
  return static_cast<int16_t>(scaled + std::copysign(0.5f, scaled));
}

#if defined(__SSE2__)
// Four samples through the steps of ToPcm16. SSE's max and min return their second operand
// when the first is NaN, as the comparisons there do; the sign bit of the scaled value makes
// the half signed.
__m128i ToInt32(const float* in) {
  const __m128 low = _mm_max_ps(_mm_loadu_ps(in), _mm_set1_ps(-1.0f));
  const __m128 scaled = _mm_mul_ps(_mm_min_ps(low, _mm_set1_ps(1.0f)), _mm_set1_ps(32767.0f));
  const __m128 half = _mm_or_ps(_mm_set1_ps(0.5f), _mm_and_ps(scaled, _mm_set1_ps(-0.0f)));
  return _mm_cvttps_epi32(_mm_add_ps(scaled, half));
}
#endif

} // namespace

void ConvertToPcm16(const float* in, int16_t* out, size_t count) {
  size_t i = 0;
#if defined(__SSE2__)
  // Eight samples a step. The values lie in [-32767, 32767], so the saturating pack only
  // narrows them, as the cast does.
  for (; i + 8 <= count; i += 8)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_packs_epi32(ToInt32(in + i), ToInt32(in + i + 4)));
#endif
  for (; i < count; ++i)
    out[i] = ToPcm16(in[i]);
}

} // namespace orvalis::render
