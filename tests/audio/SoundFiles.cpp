/*
 * Writes and reads back sound files through libsndfile for the audio tests, and empties notice
 * queues. WriteRamp hands the test ramp to WriteSound, which asks the sample function for each
 * value and writes in blocks of 4096 frames.
 */
#include "SoundFiles.h"

#include <stdexcept>

#include <sndfile.h>

namespace orvalis::testing {

float RampSample(int64_t frame) {
  // Frames 0, 999 and 1000 give 1/1024, 1000/1024 and 1/1024 again, so a ramp sample is not
  // mistaken for silence and stays below full scale.
  return static_cast<float>(frame % 1000 + 1) / 1024.0f;
}

void WriteSound(const std::string& path, const SoundParams& params) {
  SF_INFO info{};
  info.samplerate = params.rate;
  info.channels = params.channels;
  info.format = params.format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file)
    throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
  std::vector<float> frames(static_cast<size_t>(params.channels) * 4096);
  for (int64_t done = 0; done < params.frames;) {
    // The last block may be short: 5000 frames go out as 4096 and then 904.
    const int64_t count = std::min<int64_t>(4096, params.frames - done);
    for (int64_t i = 0; i < count; ++i)
      for (int c = 0; c < params.channels; ++c)
        frames[static_cast<size_t>(i * params.channels + c)] = params.sample(done + i, c);
    sf_writef_float(file, frames.data(), count);
    done += count;
  }
  sf_close(file);
}

void WriteRamp(const std::string& path, int64_t frames) {
  WriteSound(path, {SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2, frames,
                    [](int64_t i, int c) { return c == 0 ? RampSample(i) : -RampSample(i); }});
}

int64_t DecodedFrames(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  // -1 tells a file that cannot be opened from one with 0 frames.
  if (!file)
    return -1;
  std::vector<float> buffer(static_cast<size_t>(info.channels) * 4096);
  int64_t total = 0;
  sf_count_t got = 0;
  while ((got = sf_readf_float(file, buffer.data(), 4096)) > 0)
    total += got;
  sf_close(file);
  return total;
}

std::vector<Notice> Drain(NoticeQueue& queue) {
  std::vector<Notice> out;
  Notice notice;
  while (queue.Pop(notice))
    out.push_back(notice);
  return out;
}

} // namespace orvalis::testing
