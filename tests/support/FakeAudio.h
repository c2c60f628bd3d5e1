#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/AudioLibrary.h"

namespace orvalis::testing {

// An audio library without sound: it keeps each stream's state, advances playing streams
// by a count of sample frames at 44.1 kHz (as the mixer would after each frame) and posts
// their end notices to the engine's queue. Stream lengths come from a table by path.
class FakeAudio final : public AudioLibrary {
public:
  struct Stream {
    std::string path;
    bool playing = false;
    bool paused = false;
    bool loop = false;
    float volume = 1.0f;
    float slideFrom = 0.0f;
    float slideTarget = 0.0f;
    int64_t slideTotal = 0; // samples
    int64_t slideDone = 0;
    std::optional<NoticeKind> notice;
    int64_t length = 0; // sample frames
    int64_t position = 0;
  };

  bool Init(int device, uint32_t frequency, NoticeQueue& notices) override;
  void Free() override;
  void SetGlobalStreamVolume(uint32_t volume) override { globalVolume = volume; }
  StreamHandle StreamCreateFile(const std::string& path) override;
  void StreamFree(StreamHandle stream) override;
  void ChannelPlay(StreamHandle stream, bool restart) override;
  void ChannelStop(StreamHandle stream) override;
  void ChannelPause(StreamHandle stream) override;
  void ChannelSetLoop(StreamHandle stream, bool loop) override;
  void ChannelSetVolume(StreamHandle stream, float volume) override;
  void ChannelSlideVolume(StreamHandle stream, float target, uint32_t ms) override;
  bool ChannelIsSliding(StreamHandle stream) override;
  float ChannelGetVolume(StreamHandle stream) override;
  void ChannelSetEndNotice(StreamHandle stream, NoticeKind kind) override;
  uint64_t StreamLength(StreamHandle stream) override {
    const Stream* s = Find(stream);
    return s ? static_cast<uint64_t>(s->length) : 0;
  }

  // Plays every playing stream on by `frames` sample frames, posting the notices that fall
  // in them in the order of the sample that raised them.
  void Advance(uint32_t frames);
  // Posts a notice as the mixer would.
  void RaiseNotice(StreamHandle stream);

  void SetLength(const std::string& path, int64_t frames) { lengths[path] = frames; }
  Stream* Find(StreamHandle stream);
  const Stream* FindByPath(const std::string& path) const;
  size_t OpenStreams() const { return streams.size(); }

  std::map<std::string, int64_t> lengths;
  int64_t defaultLength = int64_t{10} * 44100;
  std::set<std::string> unopenable; // paths whose stream cannot be opened
  std::map<StreamHandle, Stream> streams;
  std::vector<std::string> calls; // one line per call, for tests that check the order
  uint32_t globalVolume = 10000;
  bool initialised = false;

private:
  NoticeQueue* queue_ = nullptr;
  StreamHandle next_ = 1;
};

} // namespace orvalis::testing
