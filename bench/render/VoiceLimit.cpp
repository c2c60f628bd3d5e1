// The decode-and-resample limit of a run, for bench/render/run.sh: every voice of an event log
// is decoded on one thread, with the decoder and resampler the mixer reads through, for as long
// as it sounded (from its start line to its release line, or to the end of the run). A render
// cannot cost less than this; the bench compares a render's CPU time with it.
//   orvalis_voice_limit DATA_FOLDER EVENTS.tsv RUN_FRAMES
// DATA_FOLDER is the folder that holds the stems' sub-folders (the game's M3DATA).
// RUN_FRAMES is the run's length in frames of 1/60 s (a 12-minute run: 43200).
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "audio/StreamSource.h"
#include "platform/PathLookup.h"

namespace {

using orvalis::kMixRate;
using orvalis::PathLookup;
using orvalis::audio::Marker;
using orvalis::audio::StreamSource;

constexpr uint64_t kFramesPerSecond = 60;

struct Voice {
  std::string name;
  bool loop = false;
  uint64_t start = 0; // frames of 1/60 s
  uint64_t end = 0;
};

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The voices of a log: a start line ("FRAME start NAME once|loop ...") opens one, the next
// release line of the same name ends it; voices still sounding end with the run.
std::vector<Voice> ReadVoices(std::istream& log, uint64_t runFrames) {
  std::vector<Voice> voices;
  std::map<std::string, std::vector<size_t>> sounding;
  std::string line;
  while (std::getline(log, line)) {
    std::istringstream fields(line);
    uint64_t frame = 0;
    std::string kind, name, mode;
    if (!(fields >> frame >> kind >> name))
      continue;
    if (kind == "start" && fields >> mode) {
      sounding[name].push_back(voices.size());
      voices.push_back({name, mode == "loop", frame, runFrames});
    } else if (kind == "release" && !sounding[name].empty()) {
      voices[sounding[name].front()].end = frame;
      sounding[name].erase(sounding[name].begin());
    }
  }
  return voices;
}

// The stem's file as the engine finds it: in the folder named by its first four characters,
// as named, with ".mp3" or with ".wav".
std::string FindStem(PathLookup& files, const std::string& data, const std::string& name) {
  for (const char* extension : {"", ".mp3", ".wav"})
    if (auto path = files.FindFile(data, {name.substr(0, 4), name + extension}))
      return *path;
  return {};
}

// Decodes `frames` frames at the mix rate (fewer when a stem that does not loop ends first),
// through the read-ahead as a render reads it: a short stem is decoded once and its passes
// copied from memory.
uint64_t Decode(const std::string& path, bool loop, uint64_t frames) {
  auto stream = StreamSource::Open(path, true);
  if (!stream)
    return 0;
  stream->loop = loop;
  uint64_t done = 0;
  Marker marker;
  while (done < frames) {
    while (stream->Markers().Pop(marker)) {
    }
    const uint64_t ready = stream->WriteIndex() - stream->ReadIndex();
    if (ready == 0) {
      if (!stream->Fill())
        break;
      continue;
    }
    const uint64_t take = std::min(ready, frames - done);
    stream->Consume(take);
    done += take;
  }
  return done;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "Usage: orvalis_voice_limit DATA_FOLDER EVENTS.tsv RUN_FRAMES\n");
    return 2;
  }
  std::ifstream log(argv[2]);
  if (!log) {
    std::fprintf(stderr, "orvalis_voice_limit: cannot read %s\n", argv[2]);
    return 1;
  }
  const std::vector<Voice> voices = ReadVoices(log, std::strtoull(argv[3], nullptr, 10));
  PathLookup files;
  uint64_t decoded = 0;
  const double before = CpuSeconds();
  for (const Voice& voice : voices) {
    const std::string path = FindStem(files, argv[1], voice.name);
    if (path.empty() || voice.end <= voice.start)
      continue;
    decoded += Decode(path, voice.loop, (voice.end - voice.start) * kMixRate / kFramesPerSecond);
  }
  const double cpu = CpuSeconds() - before;
  std::printf("decode+resample limit: %.3f s CPU for %zu voices, %.1f s of sound\n", cpu,
              voices.size(), double(decoded) / kMixRate);
  return 0;
}
