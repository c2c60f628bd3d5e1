#pragma once

#include <sndfile.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/OutputFile.h"

namespace orvalis::render {

// The largest RIFF size field of a plain WAV file; a larger sound is written as RF64.
constexpr uint64_t kRiffLimit = UINT32_MAX;

class EncoderThread;

// Leaves the elements a resize adds uninitialised, so that a block is not zeroed before the
// conversion writes every sample of it.
template <typename T> struct UninitialisedAllocator : std::allocator<T> {
  template <typename U> void construct(U* at) noexcept { ::new (static_cast<void*>(at)) U; }
};
// Interleaved 16-bit samples.
using Samples = std::vector<int16_t, UninitialisedAllocator<int16_t>>;

// 44.1 kHz stereo sound through libsndfile: 16-bit WAV or FLAC, chosen by the extension
// (any letter case; WAV for a device or FIFO named otherwise). Samples are converted here, so both
// formats hold the same samples, and are written a second's worth at a time. A WAV whose size would
// pass the RIFF limit is written as RF64; a smaller one is the plain WAV it always was. FLAC is
// encoded on a second thread while the next second is mixed. A WAV for an output that cannot be
// rewound (a FIFO) gets its header, with the final sizes, before the samples.
class SoundFile {
public:
  // frames: how many frames will be written. Throws BadOutput for an unknown extension or
  // an output that cannot be opened, std::runtime_error when the start cannot be written.
  SoundFile(const OutputTarget& target, int64_t frames, uint64_t riffLimit = kRiffLimit);
  ~SoundFile();
  SoundFile(const SoundFile&) = delete;
  SoundFile& operator=(const SoundFile&) = delete;

  void Write(const float* stereo, uint32_t frames);
  // Flushes and closes the file. Throws std::runtime_error.
  void Finish();
  // Finishes the file if need be and puts it in place. Throws std::runtime_error.
  void Commit();

private:
  enum class Format { Wav, Flac };
  static Format FormatOf(const OutputTarget& target);
  static sf_count_t Length(void* self);
  static sf_count_t Seek(sf_count_t offset, int whence, void* self);
  static sf_count_t Read(void* buffer, sf_count_t bytes, void* self);
  static sf_count_t WriteBytes(const void* data, sf_count_t bytes, void* self);
  static sf_count_t Tell(void* self);
  void Flush();
  [[nodiscard]] bool FlushBytes(); // false when the write failed
  [[nodiscard]] std::string WriteError() const;

  Format format_;
  OutputFile file_;
  int64_t position_ = 0; // of libsndfile's writes
  int64_t length_ = 0;
  std::vector<uint8_t> unwritten_; // libsndfile's bytes not yet written
  SNDFILE* sound_ = nullptr;       // null while a WAV streams to a FIFO
  std::unique_ptr<EncoderThread> encoder_;
  Samples pending_; // not yet written
  bool finished_ = false;
};

} // namespace orvalis::render
