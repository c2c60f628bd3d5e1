#include "Pcm16.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include <algorithm>
#else
#include <cmath>
#endif

namespace orvalis::render {

#if defined(__SSE2__)

namespace {

// Four samples through the steps of the one-sample form below. SSE's max and min return
// their second operand when the first is NaN, as the comparisons there do; the sign bit of
// the scaled value makes the half signed.
__m128i ToInt32(const float* in) {
  const __m128 low = _mm_max_ps(_mm_loadu_ps(in), _mm_set1_ps(-1.0f));
  const __m128 scaled = _mm_mul_ps(_mm_min_ps(low, _mm_set1_ps(1.0f)), _mm_set1_ps(32767.0f));
  const __m128 half = _mm_or_ps(_mm_set1_ps(0.5f), _mm_and_ps(scaled, _mm_set1_ps(-0.0f)));
  return _mm_cvttps_epi32(_mm_add_ps(scaled, half));
}

// Eight samples. The values lie in [-32767, 32767], so the saturating pack only narrows
// them, as the cast does.
void ConvertEight(const float* in, int16_t* out) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packs_epi32(ToInt32(in), ToInt32(in + 4)));
}

} // namespace

void ConvertToPcm16(const float* in, int16_t* out, size_t count) {
  size_t i = 0;
  for (; i + 8 <= count; i += 8)
    ConvertEight(in + i, out + i);
  if (i == count)
    return;
  // The last few go through eight zero-padded samples.
  float last[8] = {};
  int16_t converted[8];
  std::copy(in + i, in + count, last);
  ConvertEight(last, converted);
  std::copy(converted, converted + (count - i), out + i);
}

#else

void ConvertToPcm16(const float* in, int16_t* out, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const float low = in[i] > -1.0f ? in[i] : -1.0f; // NaN fails the test: -1
    const float clipped = low < 1.0f ? low : 1.0f;
    const float scaled = clipped * 32767.0f;
    out[i] = static_cast<int16_t>(scaled + std::copysign(0.5f, scaled));
  }
}

#endif

} // namespace orvalis::render
