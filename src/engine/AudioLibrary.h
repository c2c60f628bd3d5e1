#pragma once

#include <cstdint>
#include <string>

#include "engine/NoticeQueue.h"

namespace orvalis {

// The rate every stream is mixed at, in sample frames a second: Init's frequency, and the
// unit of stream lengths.
constexpr uint32_t kMixRate = 44100;

// Every operation the engine asks of an audio back end, and nothing more. Volumes are
// linear factors (1.0 is full), times are milliseconds. Calls on handle 0 or on a handle
// that no longer names a live stream do nothing. No result needs to be checked: a stream
// that cannot be opened is handle 0 and stays silent.
class AudioLibrary {
public:
  virtual ~AudioLibrary() = default;

  // Opens the output; device -1 is the default device. Notices of every stream go to
  // `notices` from then on.
  virtual bool Init(int device, uint32_t frequency, NoticeQueue& notices) = 0;
  virtual void Free() = 0;

  // The global stream volume, 0 .. 10000 (full), applied to every stream.
  virtual void SetGlobalStreamVolume(uint32_t volume) = 0;

  // A stream on a WAV or MP3 file, from its start to its end; 0 when it cannot be opened.
  [[nodiscard]] virtual StreamHandle StreamCreateFile(const std::string& path) = 0;
  // Stops the stream and forgets it; no notice of it comes afterwards.
  virtual void StreamFree(StreamHandle stream) = 0;

  // From the start (restart) or on from the pause point.
  virtual void ChannelPlay(StreamHandle stream, bool restart) = 0;
  virtual void ChannelStop(StreamHandle stream) = 0;
  virtual void ChannelPause(StreamHandle stream) = 0;
  virtual void ChannelSetLoop(StreamHandle stream, bool loop) = 0;

  virtual void ChannelSetVolume(StreamHandle stream, float volume) = 0;
  // Moves the volume from its present value to target over ms; replaces a running slide.
  virtual void ChannelSlideVolume(StreamHandle stream, float target, uint32_t ms) = 0;
  virtual bool ChannelIsSliding(StreamHandle stream) = 0;
  // The present volume, also in the middle of a slide.
  virtual float ChannelGetVolume(StreamHandle stream) = 0;

  // The length of one pass through the stream's file in sample frames at kMixRate, as its
  // header gives it; 0 when unknown. Only shown to the user, never used for timing.
  virtual uint64_t StreamLength(StreamHandle stream) {
    (void)stream;
    return 0;
  }

  // Asks for a notice of this kind each time the stream passes the end of its file.
  virtual void ChannelSetEndNotice(StreamHandle stream, NoticeKind kind) = 0;
};

} // namespace orvalis
