/*
 * Turns float stereo into 16-bit samples and writes them through libsndfile to a temporary file
 * that takes its final name only at the end. Samples gather in a buffer that is flushed about once
 * a second of sound; Commit flushes the rest, closes the file and renames it. Without a successful
 * Commit, the destructors close the sound and then remove the temporary file.
 */
#include "OutputFile.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace orvalis::render {

namespace {

// Whether text ends in end (lower case), ignoring the case of the letters: "a.WAV" is a WAV.
bool EndsWith(const std::string& text, const std::string& end) {
  // Also keeps the subtraction below from wrapping round.
  if (text.size() < end.size())
    return false;
  for (size_t i = 0; i < end.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) != end[i])
      return false;
  return true;
}

constexpr size_t kFramesPerWrite = 44100;

} // namespace

// The process id keeps two runs with the same output apart. The name is built from path_, which is
// initialised first, as the parameter has been moved from.
PendingFile::PendingFile(std::string path)
    : path_(std::move(path)), temporary_(path_ + ".part" + std::to_string(getpid())) {}

PendingFile::~PendingFile() {
  if (!committed_)
    std::remove(temporary_.c_str());
}

void PendingFile::Commit() {
  std::error_code error;
  std::filesystem::rename(temporary_, path_, error);
  if (error)
    throw std::runtime_error("cannot write " + path_ + ": " + error.message());
  // Set only after the rename succeeded; otherwise the destructor still removes the temporary
  // file.
  committed_ = true;
}

SoundFile::SoundFile(const std::string& path) : file_(path) {
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  if (EndsWith(path, ".wav"))
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  else if (EndsWith(path, ".flac"))
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
  else
    throw std::invalid_argument("cannot tell the format of " + path + " (use .wav or .flac)");
  sound_ = sf_open(file_.TemporaryPath().c_str(), SFM_WRITE, &info);
  if (!sound_)
    throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
  pending_.reserve(2 * kFramesPerWrite);
}

SoundFile::~SoundFile() {
  if (sound_)
    sf_close(sound_);
}

void SoundFile::Write(const float* stereo, uint32_t frames) {
  const size_t start = pending_.size();
  const size_t count = 2 * static_cast<size_t>(frames);
  pending_.resize(start + count);
  for (size_t i = 0; i < count; ++i) {
    // Clipped to [-1, 1] (a NaN, which the mixer never makes, to -1), rounded to nearest.
    const float s = stereo[i] > 1.0f ? 1.0f : stereo[i] >= -1.0f ? stereo[i] : -1.0f;
    const float scaled = s * 32767.0f;
    // The cast drops the fraction, so half is added away from zero first: 0.5 scales to 16383.5
    // and becomes 16384, and -0.5 becomes -16384.
    pending_[start + i] = static_cast<int16_t>(scaled < 0.0f ? scaled - 0.5f : scaled + 0.5f);
  }
  if (pending_.size() >= 2 * kFramesPerWrite)
    Flush();
}

void SoundFile::Flush() {
  const auto frames = static_cast<sf_count_t>(pending_.size() / 2);
  // libsndfile counts frames here, not samples, hence the halved size.
  if (sf_writef_short(sound_, pending_.data(), frames) != frames)
    throw std::runtime_error(std::string("cannot write the sound: ") + sf_strerror(sound_));
  pending_.clear();
}

void SoundFile::Commit() {
  Flush();
  const int closed = sf_close(sound_);
  // Cleared before the check, so that the destructor doesn't close it a second time when this
  // throws.
  sound_ = nullptr;
  if (closed != 0)
    throw std::runtime_error("cannot finish the sound file");
  file_.Commit();
}

} // namespace orvalis::render
