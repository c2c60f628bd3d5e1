#pragma once

#include <soxr.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvalis::render {

// Interleaved 16-bit stereo from one rate to another as float samples, through libsoxr at
// its high quality, on one thread and without dither, so that the same input always gives
// the same output.
class Resampler {
public:
  Resampler(double inRate, double outRate);
  ~Resampler();
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  // Takes the next frames and returns how many frames of output they gave, in Output().
  // Throws std::runtime_error.
  size_t Process(const int16_t* stereo, size_t frames);
  // Once the input has ended: what the filter still holds, in Output().
  size_t Flush() { return Run(nullptr, 0); }
  // Valid until the next call.
  [[nodiscard]] const float* Output() const { return out_.data(); }

private:
  size_t Run(const int16_t* stereo, size_t frames);
  soxr_t soxr_ = nullptr;
  std::vector<float> out_;
};

} // namespace orvalis::render
