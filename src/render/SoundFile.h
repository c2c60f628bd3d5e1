#pragma once

#include <sndfile.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "platform/OutputFile.h"

namespace orvalis::render {

// The largest RIFF size field of a plain WAV file; a larger sound is written as RF64.
constexpr uint64_t kRiffLimit = UINT32_MAX;

class EncoderThread;
class OggSerial;
class Resampler;

enum class SoundFormat { Wav, Flac, Mp3, Opus };

// The format a file's name asks for by its extension (any letter case): .wav, .flac, .mp3,
// and .opus or .ogg for Opus in Ogg; nullopt for any other name.
[[nodiscard]] std::optional<SoundFormat> SoundFormatOf(const std::string& name);

// The quality of MP3 and Opus, 0 (smallest) .. 10 (best).
constexpr int kMaxQuality = 10;
// LAME's VBR level 1.8 for MP3 and 160 kbit/s for Opus: transparent for most music.
constexpr int kDefaultQuality = 8;

// What a sound file carries besides its samples. Empty tags are left out; a WAV streamed
// to a FIFO carries none.
struct SoundTags {
  std::string title;
  std::string album;
  std::string trackNumber;
  std::string comment;
};
struct Encoding {
  int quality = kDefaultQuality; // of MP3 and Opus
  SoundTags tags;
};

// Leaves the elements a resize adds uninitialised, so that a block is not zeroed before the
// conversion writes every sample of it.
template <typename T> struct UninitialisedAllocator : std::allocator<T> {
  template <typename U> void construct(U* at) noexcept { ::new (static_cast<void*>(at)) U; }
};
// Interleaved 16-bit samples.
using Samples = std::vector<int16_t, UninitialisedAllocator<int16_t>>;

// 44.1 kHz stereo sound through libsndfile: 16-bit WAV, FLAC, MP3 or Opus in Ogg, chosen by
// the extension (WAV for a device or FIFO named otherwise). Samples are converted to 16 bits
// here, so every format is made from the same samples, and are written a second's worth at a
// time. A WAV whose size would pass the RIFF limit is written as RF64; a smaller one is the
// plain WAV it always was. FLAC, MP3 and Opus are encoded on a second thread while the next
// second is mixed; Opus, which takes 48 kHz, is resampled there first. A WAV for an output
// that cannot be rewound (a FIFO) gets its header, with the final sizes, before the samples.
// The same samples, encoding and tags always give the same bytes.
class SoundFile {
public:
  // frames: how many frames will be written. Throws BadOutput for an unknown extension or
  // an output that cannot be opened, std::runtime_error when the start cannot be written.
  SoundFile(const OutputTarget& target, int64_t frames, const Encoding& encoding = {},
            uint64_t riffLimit = kRiffLimit);
  ~SoundFile();
  SoundFile(const SoundFile&) = delete;
  SoundFile& operator=(const SoundFile&) = delete;

  void Write(const float* stereo, uint32_t frames);
  // Flushes and closes the file. Throws std::runtime_error.
  void Finish();
  // Finishes the file if need be and puts it in place. Throws std::runtime_error.
  void Commit();

private:
  static SoundFormat FormatOf(const OutputTarget& target);
  void Open(int64_t frames, const Encoding& encoding, uint64_t riffLimit);
  [[nodiscard]] bool WriteBlock(const Samples& block); // on the encoder's thread
  static sf_count_t Length(void* self);
  static sf_count_t Seek(sf_count_t offset, int whence, void* self);
  static sf_count_t Read(void* buffer, sf_count_t bytes, void* self);
  static sf_count_t WriteBytes(const void* data, sf_count_t bytes, void* self);
  static sf_count_t Tell(void* self);
  void Flush();
  [[nodiscard]] bool Put(const uint8_t* data, size_t bytes); // false when the write failed
  [[nodiscard]] bool FlushBytes();                           // false when the write failed
  [[nodiscard]] std::string WriteError() const;

  SoundFormat format_;
  OutputFile file_;
  int64_t position_ = 0; // of libsndfile's writes
  int64_t length_ = 0;
  std::vector<uint8_t> unwritten_;       // libsndfile's bytes not yet written
  SNDFILE* sound_ = nullptr;             // null while a WAV streams to a FIFO
  std::unique_ptr<OggSerial> ogg_;       // Opus: fixes the pages' serial number
  std::unique_ptr<Resampler> resampler_; // Opus: 44.1 to 48 kHz
  std::unique_ptr<EncoderThread> encoder_;
  Samples pending_;           // not yet written
  std::vector<float> floats_; // MP3: a block as floats, on the encoder's thread
  bool finished_ = false;
};

} // namespace orvalis::render
