/*
 * Simulates an audio library in which time passes only through Advance. The channel calls change
 * the state of a Stream found by its handle, and many of them also log a line in `calls`; an
 * unknown handle changes nothing. Advance moves volume slides and positions on, collects the
 * stream ends it meets and raises their notices on the queue that Init stored. Until Init has run
 * there is no queue, and notices are dropped.
 */
#include "FakeAudio.h"

#include <algorithm>

namespace orvalis::testing {

namespace {

// Interpolates linearly by samples done. A slide from 1.0 to 0.0 over 100 ms has 4410 samples;
// after one block of 735, t is 1/6 and the volume about 0.83. Without a slide the plain volume
// holds.
float SlideVolume(const FakeAudio::Stream& s) {
  if (s.slideTotal <= 0 || s.slideDone >= s.slideTotal)
    return s.slideTotal > 0 ? s.slideTarget : s.volume;
  const float t = static_cast<float>(s.slideDone) / static_cast<float>(s.slideTotal);
  return s.slideFrom + (s.slideTarget - s.slideFrom) * t;
}

} // namespace

bool FakeAudio::Init(int device, uint32_t frequency, NoticeQueue& notices) {
  calls.push_back("init " + std::to_string(device) + " " + std::to_string(frequency));
  queue_ = &notices;
  initialised = true;
  return true;
}

void FakeAudio::Free() {
  calls.push_back("free");
  initialised = false;
}

StreamHandle FakeAudio::StreamCreateFile(const std::string& path) {
  calls.push_back("create " + path);
  // The refused attempt is already in `calls`, and no handle is used up; 0 means failure, which is
  // why next_ starts at 1.
  if (unopenable.count(path))
    return 0;
  Stream s;
  s.path = path;
  auto length = lengths.find(path);
  s.length = length != lengths.end() ? length->second : defaultLength;
  const StreamHandle handle = next_++;
  streams[handle] = s;
  return handle;
}

FakeAudio::Stream* FakeAudio::Find(StreamHandle stream) {
  auto it = streams.find(stream);
  return it == streams.end() ? nullptr : &it->second;
}

const FakeAudio::Stream* FakeAudio::FindByPath(const std::string& path) const {
  for (const auto& [handle, s] : streams)
    if (s.path == path)
      return &s;
  return nullptr;
}

void FakeAudio::StreamFree(StreamHandle stream) {
  if (stream != 0)
    calls.push_back("free " + std::to_string(stream));
  streams.erase(stream);
}

void FakeAudio::ChannelPlay(StreamHandle stream, bool restart) {
  Stream* s = Find(stream);
  if (!s)
    return;
  calls.push_back("play " + std::to_string(stream) + (restart ? " restart" : " resume"));
  // A resume keeps the position, so a paused stream goes on where it stopped.
  if (restart)
    s->position = 0;
  s->playing = true;
  s->paused = false;
}

void FakeAudio::ChannelStop(StreamHandle stream) {
  if (Stream* s = Find(stream)) {
    calls.push_back("stop " + std::to_string(stream));
    s->playing = false;
  }
}

void FakeAudio::ChannelPause(StreamHandle stream) {
  if (Stream* s = Find(stream)) {
    calls.push_back("pause " + std::to_string(stream));
    s->paused = true;
  }
}

void FakeAudio::ChannelSetLoop(StreamHandle stream, bool loop) {
  if (Stream* s = Find(stream))
    s->loop = loop;
}

void FakeAudio::ChannelSetVolume(StreamHandle stream, float volume) {
  if (Stream* s = Find(stream)) {
    calls.push_back("volume " + std::to_string(stream) + " " + std::to_string(volume));
    s->volume = volume;
    // A zero total marks that no slide is running; without this, the old slide would go on and
    // override the volume just set.
    s->slideTotal = 0;
    s->slideDone = 0;
  }
}

void FakeAudio::ChannelSlideVolume(StreamHandle stream, float target, uint32_t ms) {
  Stream* s = Find(stream);
  if (!s)
    return;
  calls.push_back("slide " + std::to_string(stream) + " " + std::to_string(target) + " " +
                  std::to_string(ms));
  // This must come before the slide fields are overwritten: a slide begun during another starts
  // from the volume reached so far, not from the first one's start or target.
  s->volume = SlideVolume(*s);
  s->slideFrom = s->volume;
  s->slideTarget = target;
  // The division rounds down, so 1 ms gives 44 samples. Only 0 ms gives 0, which the check below
  // turns into an immediate volume change.
  s->slideTotal = int64_t{ms} * 44100 / 1000;
  s->slideDone = 0;
  if (s->slideTotal == 0) {
    s->volume = target;
  }
}

bool FakeAudio::ChannelIsSliding(StreamHandle stream) {
  const Stream* s = Find(stream);
  return s && s->slideTotal > 0 && s->slideDone < s->slideTotal;
}

float FakeAudio::ChannelGetVolume(StreamHandle stream) {
  const Stream* s = Find(stream);
  return s ? SlideVolume(*s) : 0.0f;
}

void FakeAudio::ChannelSetEndNotice(StreamHandle stream, NoticeKind kind) {
  if (Stream* s = Find(stream))
    s->notice = kind;
}

void FakeAudio::RaiseNotice(StreamHandle stream) {
  const Stream* s = Find(stream);
  // The notice kind is read when the notice is raised; a stream without one ends silently.
  if (s && s->notice && queue_)
    queue_->Push({stream, *s->notice});
}

void FakeAudio::Advance(uint32_t frames) {
  struct Pending {
    int64_t offset;
    StreamHandle stream;
  };
  std::vector<Pending> pending;
  for (auto& [handle, s] : streams) {
    // A paused stream keeps `playing` set, yet neither its position nor its slide moves.
    if (!s.playing || s.paused)
      continue;
    if (s.slideTotal > 0)
      s.slideDone = std::min(s.slideTotal, s.slideDone + frames);
    if (s.slideTotal > 0 && s.slideDone >= s.slideTotal) {
      s.volume = s.slideTarget;
      s.slideTotal = 0;
      s.slideDone = 0;
    }
    // A looping stream of length zero would never use up `left`, and the loop below would not end.
    if (s.length <= 0)
      continue;
    int64_t left = frames;
    int64_t offset = 0;
    while (left > 0 && s.playing) {
      // A stream that ends exactly with the block counts as ended in it. A loop of 300 samples
      // starting at position 0 in a block of 735 ends at offsets 299 and 599 and is left at
      // position 135.
      const int64_t toEnd = s.length - s.position;
      if (toEnd > left) {
        s.position += left;
        break;
      }
      offset += toEnd;
      left -= toEnd;
      pending.push_back({offset - 1, handle});
      s.position = 0;
      if (!s.loop)
        s.playing = false;
    }
  }
  // Streams were walked in handle order, so their ends must be sorted by sample; the stable sort
  // keeps handle order for ends on the same sample.
  std::stable_sort(pending.begin(), pending.end(),
                   [](const Pending& a, const Pending& b) { return a.offset < b.offset; });
  for (const Pending& p : pending)
    RaiseNotice(p.stream);
}

} // namespace orvalis::testing
