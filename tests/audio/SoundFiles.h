#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/NoticeQueue.h"

namespace orvalis::testing {

// The test sound: frame i holds (i % 1000 + 1) / 1024 on the left and its negative on the
// right, exact in float, so a rendered sample names the frame it came from.
float RampSample(int64_t frame);

struct SoundParams {
  int format = 0; // libsndfile major | subtype
  int rate = 44100;
  int channels = 2;
  int64_t frames = 0;
  std::function<float(int64_t frame, int channel)> sample;
};

// Writes a sound file with libsndfile; throws when libsndfile cannot write it.
void WriteSound(const std::string& path, const SoundParams& params);
// A float WAV of the test ramp at 44.1 kHz, stereo.
void WriteRamp(const std::string& path, int64_t frames);
// Frames libsndfile decodes from a file.
int64_t DecodedFrames(const std::string& path);

// Notices drained from a queue.
std::vector<Notice> Drain(NoticeQueue& queue);

} // namespace orvalis::testing
