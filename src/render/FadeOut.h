#pragma once

#include <cstdint>

namespace orvalis::render {

// Fades the last frames of a sound to silence as they pass: a raised cosine from full
// level to zero, flat at both ends, so that neither its start nor its end clicks. The
// last frame of the sound is silent.
class FadeOut {
public:
  // total: the frames of the whole sound; length: those of the fade (0: none), at most total.
  FadeOut(int64_t total, int64_t length) : start_(total - length), length_(length) {}

  // Scales the next frames of interleaved stereo.
  void Apply(float* stereo, uint32_t frames);

private:
  int64_t start_;
  int64_t length_;
  int64_t position_ = 0;
};

} // namespace orvalis::render
