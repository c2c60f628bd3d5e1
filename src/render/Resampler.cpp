#include "Resampler.h"

#include <stdexcept>
#include <string>

namespace orvalis::render {

namespace {
constexpr unsigned kResampledChannels = 2;
constexpr size_t kResampledChunk = 8192; // output asked for at a time
} // namespace

Resampler::Resampler(double inRate, double outRate) {
  const soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_FLOAT32_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
  soxr_error_t error = nullptr;
  soxr_ = soxr_create(inRate, outRate, kResampledChannels, &error, &io, &quality, &runtime);
  if (error)
    throw std::runtime_error(std::string("cannot resample: ") + error);
}

Resampler::~Resampler() {
  soxr_delete(soxr_);
}

size_t Resampler::Process(const int16_t* stereo, size_t frames) {
  return Run(stereo, frames);
}

// Null input ends it: soxr then gives out what its filter holds, over as many calls as it
// takes, and nothing more.
size_t Resampler::Run(const int16_t* stereo, size_t frames) {
  size_t taken = 0;
  size_t made = 0;
  for (;;) {
    out_.resize(kResampledChannels * (made + kResampledChunk));
    size_t used = 0;
    size_t done = 0;
    const soxr_error_t error =
        soxr_process(soxr_, stereo ? stereo + kResampledChannels * taken : nullptr, frames - taken,
                     &used, out_.data() + kResampledChannels * made, kResampledChunk, &done);
    if (error)
      throw std::runtime_error(std::string("cannot resample: ") + error);
    taken += used;
    made += done;
    const bool drained = done < kResampledChunk;
    if (stereo ? taken == frames && drained : done == 0)
      return made;
  }
}

} // namespace orvalis::render
