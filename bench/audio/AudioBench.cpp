// Timed runs of the audio library, for bench/audio/run.sh:
//   tone <path.wav> <seconds> [rate]  writes a 16-bit stereo test tone (44.1 kHz unless
//                                  given; at least one frame)
//   offline <files...>             CPU time of decoding alone and of decoding + mixing + slides
//   playback <seconds> <files...>  real-time play on the silent output: CPU share and memory
//   device <seconds> <files...>    real-time play on the SDL device: underruns
//   gaps <recording>               silent gaps in a recording of the device: runs of digital
//                                  silence of 0.25-250 ms with sound on both sides
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sndfile.h>

#include "audio/MixerAudio.h"

namespace {

using orvalis::NoticeQueue;
using orvalis::StreamHandle;
using orvalis::audio::AudioOutput;
using orvalis::audio::MixerAudio;

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0)
      return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

int Tone(const char* path, double seconds, int rate) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path, SFM_WRITE, &info);
  if (!file)
    return 1;
  const auto frames = std::max<int64_t>(1, std::llround(seconds * rate));
  constexpr int64_t kBlock = 4410;
  std::vector<float> block(size_t{2} * kBlock);
  for (int64_t done = 0; done < frames; done += kBlock) {
    const int64_t count = std::min(kBlock, frames - done);
    for (int64_t i = 0; i < count; ++i) {
      const double t = double(done + i) / rate;
      block[size_t(2 * i)] = float(0.3 * std::sin(2 * M_PI * 220 * t) * std::sin(0.7 * t + 1));
      block[size_t(2 * i + 1)] = float(0.3 * std::sin(2 * M_PI * 331 * t + 1));
    }
    sf_writef_float(file, block.data(), count);
  }
  sf_close(file);
  return 0;
}

std::vector<StreamHandle> OpenAll(MixerAudio& audio, char** paths, int count, bool loop) {
  std::vector<StreamHandle> streams;
  for (int i = 0; i < count; ++i) {
    const StreamHandle stream = audio.StreamCreateFile(paths[i]);
    if (stream == 0) {
      std::fprintf(stderr, "cannot open %s\n", paths[i]);
      std::exit(1);
    }
    audio.ChannelSetLoop(stream, loop);
    audio.ChannelSetEndNotice(stream, orvalis::NoticeKind::StreamEnd);
    audio.ChannelPlay(stream, true);
    streams.push_back(stream);
  }
  return streams;
}

// Plays every file once through to its end, in 735-frame blocks; with `mix`, mixed with a
// volume slide running on every stream all the time.
double OfflinePass(char** paths, int count, bool mix) {
  NoticeQueue notices;
  MixerAudio audio(AudioOutput::Offline);
  audio.Init(-1, 44100, notices);
  const double start = CpuSeconds();
  const std::vector<StreamHandle> streams = OpenAll(audio, paths, count, false);
  std::vector<float> block(size_t{735} * 2);
  size_t ended = 0;
  for (int64_t b = 0; ended < streams.size(); ++b) {
    if (mix && b % 60 == 0)
      for (const StreamHandle stream : streams)
        audio.ChannelSlideVolume(stream, b % 120 == 0 ? 0.2f : 0.9f, 1000);
    if (mix)
      audio.Render(block.data(), 735);
    else
      audio.Skip(735);
    orvalis::Notice notice;
    while (notices.Pop(notice))
      ++ended;
  }
  return CpuSeconds() - start;
}

// Each kind of pass runs four times, alternating; the fastest run of each counts, which
// keeps out most of what other work on the machine costs.
int Offline(char** paths, int count) {
  double decode = 1e9;
  double mixed = 1e9;
  for (int round = 0; round < 4; ++round) {
    decode = std::min(decode, OfflinePass(paths, count, false));
    mixed = std::min(mixed, OfflinePass(paths, count, true));
  }
  std::printf("offline: %d streams, decode only %.3f s CPU, decode + mix + slides %.3f s CPU, "
              "ratio %.4f\n",
              count, decode, mixed, mixed / decode);
  return 0;
}

int RealTime(AudioOutput output, double seconds, char** paths, int count) {
  NoticeQueue notices;
  MixerAudio audio(output);
  audio.Init(-1, 44100, notices);
  const long rssBefore = ResidentKiB();
  const std::vector<StreamHandle> streams = OpenAll(audio, paths, count, true);
  std::this_thread::sleep_for(std::chrono::seconds(1)); // past the opening
  const double cpuStart = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  long rssPeak = ResidentKiB();
  while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(seconds)) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    orvalis::Notice notice;
    while (notices.Pop(notice)) {
    }
    rssPeak = std::max(rssPeak, ResidentKiB());
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = CpuSeconds() - cpuStart;
  std::printf("%s: %d streams for %.0f s, on device %s, CPU %.3f%% of a core, underruns %llu, "
              "VmRSS growth %.1f MB\n",
              output == AudioOutput::Silent ? "silent" : "device", count, wall,
              audio.OnDevice() ? "yes" : "no", 100.0 * cpu / wall,
              static_cast<unsigned long long>(audio.Underruns()),
              double(rssPeak - rssBefore) / 1024.0);
  return 0;
}

// A gap is what a late device buffer leaves in the middle of the music: frames of exact
// zeros, too short to be a pause of the music itself, with sound on either side (the 10 ms
// around it are not near silence).
int Gaps(const char* path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path, SFM_READ, &info);
  if (!file || info.channels < 1 || info.samplerate < 1000) {
    std::fprintf(stderr, "gaps: cannot read %s\n", path);
    return 1;
  }
  const auto channels = static_cast<size_t>(info.channels);
  std::vector<int16_t> samples(static_cast<size_t>(info.frames) * channels);
  const sf_count_t frames = sf_readf_short(file, samples.data(), info.frames);
  sf_close(file);
  const int64_t rate = info.samplerate, around = rate / 100;
  auto silent = [&](int64_t frame) {
    for (size_t c = 0; c < channels; ++c)
      if (samples[size_t(frame) * channels + c] != 0)
        return false;
    return true;
  };
  auto loud = [&](int64_t from, int64_t to) { // mean level above about -60 dBFS
    int64_t sum = 0;
    for (int64_t i = from * int64_t(channels); i < to * int64_t(channels); ++i)
      sum += std::abs(samples[size_t(i)]);
    return to > from && sum > 30 * (to - from) * int64_t(channels);
  };
  int gaps = 0;
  int64_t silentFrames = 0;
  for (int64_t i = 0; i < frames;) {
    if (!silent(i)) {
      ++i;
      continue;
    }
    int64_t end = i;
    while (end < frames && silent(end))
      ++end;
    const int64_t length = end - i;
    silentFrames += length;
    if (length >= rate / 4000 && length <= rate / 4 && i >= around && end + around <= frames &&
        loud(i - around, i) && loud(end, end + around)) {
      ++gaps;
      std::printf("gap at %.3f s: %.1f ms\n", double(i) / double(rate),
                  1000.0 * double(length) / double(rate));
    }
    i = end;
  }
  std::printf("%d silent gaps in %.1f s (%.1f%% of its frames silent)\n", gaps,
              double(frames) / double(rate),
              frames > 0 ? 100.0 * double(silentFrames) / double(frames) : 0.0);
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "tone" && (argc == 4 || argc == 5))
    return Tone(argv[2], std::atof(argv[3]), argc == 5 ? std::atoi(argv[4]) : 44100);
  if (mode == "gaps" && argc == 3)
    return Gaps(argv[2]);
  if (mode == "offline" && argc > 2)
    return Offline(argv + 2, argc - 2);
  if ((mode == "playback" || mode == "device") && argc > 3)
    return RealTime(mode == "playback" ? AudioOutput::Silent : AudioOutput::Device,
                    std::atof(argv[2]), argv + 3, argc - 3);
  std::fprintf(stderr, "usage: see the head of AudioBench.cpp\n");
  return 2;
}
