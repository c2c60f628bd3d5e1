#include "OutputFile.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace orvalis::render {

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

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
  sf_command(sound_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

SoundFile::~SoundFile() {
  if (sound_)
    sf_close(sound_);
}

void SoundFile::Write(const float* stereo, uint32_t frames) {
  if (sf_writef_float(sound_, stereo, frames) != static_cast<sf_count_t>(frames))
    throw std::runtime_error(std::string("cannot write the sound: ") + sf_strerror(sound_));
}

void SoundFile::Commit() {
  const int closed = sf_close(sound_);
  sound_ = nullptr;
  if (closed != 0)
    throw std::runtime_error("cannot finish the sound file");
  file_.Commit();
}

} // namespace orvalis::render
