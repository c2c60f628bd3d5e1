#pragma once

#include <cstddef>
#include <cstdint>

namespace orvalis::render {

// Samples clipped to [-1, 1] (NaN to -1), scaled by 32767 and rounded to nearest, halves
// away from zero. Written without branches, and compiled without trapping floating-point
// comparisons, so that the compiler vectorises it.
void ConvertToPcm16(const float* in, int16_t* out, size_t count);

} // namespace orvalis::render
