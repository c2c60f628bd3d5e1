#pragma once

#include <cstddef>
#include <cstdint>

namespace orvalis::render {

// Samples clipped to [-1, 1] (NaN to -1), scaled by 32767 and rounded to nearest, halves
// away from zero. Eight samples at a time with SSE2 (which every x86-64 processor has),
// the same steps one sample at a time elsewhere; the bytes are the same.
void ConvertToPcm16(const float* in, int16_t* out, size_t count);

} // namespace orvalis::render
