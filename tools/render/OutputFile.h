#pragma once

#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orvalis::render {

// A file written under a temporary name beside its final one and renamed only by Commit,
// so a run that fails never leaves a half-written file under the name asked for.
class PendingFile {
public:
  explicit PendingFile(std::string path);
  ~PendingFile(); // removes the temporary file unless committed
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  const std::string& TemporaryPath() const { return temporary_; }
  // Throws std::runtime_error naming the file.
  void Commit();

private:
  std::string path_;
  std::string temporary_;
  bool committed_ = false;
};

// 44.1 kHz stereo sound through libsndfile: 16-bit WAV or FLAC, chosen by the extension
// (any letter case). Samples are clipped to [-1, 1] and rounded to 16 bits here, so both
// formats hold the same samples, and are written a second's worth at a time.
class SoundFile {
public:
  // Throws std::invalid_argument for an unknown extension, std::runtime_error when the
  // file cannot be opened.
  explicit SoundFile(const std::string& path);
  ~SoundFile();
  SoundFile(const SoundFile&) = delete;
  SoundFile& operator=(const SoundFile&) = delete;

  void Write(const float* stereo, uint32_t frames);
  // Flushes, closes and renames the file into place.
  void Commit();

private:
  void Flush();

  PendingFile file_;
  SNDFILE* sound_ = nullptr;
  std::vector<int16_t> pending_; // interleaved samples not yet written
};

} // namespace orvalis::render
