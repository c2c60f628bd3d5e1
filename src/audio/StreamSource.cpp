#include "audio/StreamSource.h"
#include "audio/SoundFileOpen.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <sndfile.h>
#include <soxr.h>

namespace orvalis::audio {

namespace {

// Sample rates outside this range are not taken for sound files.
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 768000;
// Samples read from the file at a time, over all its channels.
constexpr uint32_t kReadSamples = 8192;
// The ring is topped up once this much of it is free (about 0.14 s), in a few large reads
// rather than many small ones.
constexpr uint64_t kRefillFrames = StreamSource::kRingFrames / 4;

// Mono plays on both sides; channels beyond the second go to both sides at half level, and
// the sum is scaled back so that a full-scale file stays in range.
void ToStereo(const float* in, uint32_t channels, float* out, uint32_t frames) {
  if (channels == 1) {
    for (size_t i = 0; i < frames; ++i)
      out[2 * i] = out[2 * i + 1] = in[i];
    return;
  }
  const float scale = 1.0f / (1.0f + 0.5f * static_cast<float>(channels - 2));
  for (size_t i = 0; i < frames; ++i) {
    const float* frame = in + i * channels;
    float shared = 0.0f;
    for (uint32_t c = 2; c < channels; ++c)
      shared += frame[c];
    out[2 * i] = (frame[0] + 0.5f * shared) * scale;
    out[2 * i + 1] = (frame[1] + 0.5f * shared) * scale;
  }
}

} // namespace

std::unique_ptr<StreamSource> StreamSource::Open(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error))
    return nullptr; // a FIFO or a device would block the open
  SF_INFO info{};
  SNDFILE* file = OpenSoundFile(path, SFM_READ, &info);
  if (!file)
    return nullptr;
  std::unique_ptr<StreamSource> source(new StreamSource);
  source->file_ = file;
  if (info.channels < 1 || info.samplerate < kMinRate || info.samplerate > kMaxRate)
    return nullptr;
  source->channels_ = static_cast<uint32_t>(info.channels);
  source->rate_ = static_cast<uint32_t>(info.samplerate);
  const uint32_t readFrames = std::max(1u, kReadSamples / source->channels_);
  source->fileFrames_.resize(size_t{readFrames} * source->channels_);
  if ((info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16)
    source->shortFrames_.resize(source->fileFrames_.size());
  if (source->rate_ != kMixRate) {
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_error_t failure = nullptr;
    source->resampler_ = soxr_create(source->rate_, kMixRate, 2, &failure, &io, &quality, &runtime);
    if (failure || !source->resampler_)
      return nullptr;
    source->pending_.resize(size_t{readFrames} * 2);
  }
  source->ring_.assign(size_t{kRingFrames} * 2, 0.0f);
  source->Fill();
  if (source->WriteIndex() == 0 && source->finished_)
    return nullptr; // not one frame of sound
  return source;
}

StreamSource::~StreamSource() {
  if (resampler_)
    soxr_delete(resampler_);
  if (file_)
    sf_close(file_);
}

const float* StreamSource::Frames(uint64_t index, uint32_t wanted, uint32_t& count) const {
  const auto at = static_cast<uint32_t>(index % kRingFrames);
  count = std::min(wanted, kRingFrames - at);
  return &ring_[size_t{at} * 2];
}

float* StreamSource::Room(uint64_t index, uint32_t wanted, uint32_t& count) {
  const auto at = static_cast<uint32_t>(index % kRingFrames);
  count = std::min(wanted, kRingFrames - at);
  return &ring_[size_t{at} * 2];
}

bool StreamSource::Rewind() {
  if (sf_seek(file_, 0, SEEK_SET) != 0)
    return false;
  if (resampler_)
    soxr_clear(resampler_);
  phase_ = Phase::Reading;
  passIn_ = 0;
  passOut_ = 0;
  pendingStart_ = 0;
  pendingCount_ = 0;
  return true;
}

// A pass that cannot start again ends at once with nothing in it.
void StreamSource::EndEmpty() {
  phase_ = Phase::Ended;
  passOut_ = 0;
}

uint32_t StreamSource::ReadStereo(float* out, uint32_t frames) {
  if (!shortFrames_.empty()) {
    // 16-bit PCM, the common case, is read as it lies and scaled here: a plain loop the
    // compiler vectorises, and one read from the file per call.
    const auto readFrames = static_cast<uint32_t>(shortFrames_.size() / channels_);
    const sf_count_t got = sf_readf_short(file_, shortFrames_.data(), std::min(frames, readFrames));
    if (got <= 0)
      return 0;
    const size_t samples = static_cast<size_t>(got) * channels_;
    float* converted = channels_ == 2 ? out : fileFrames_.data();
    for (size_t i = 0; i < samples; ++i)
      converted[i] = static_cast<float>(shortFrames_[i]) * (1.0f / 32768.0f);
    if (channels_ != 2)
      ToStereo(converted, channels_, out, static_cast<uint32_t>(got));
    return static_cast<uint32_t>(got);
  }
  if (channels_ == 2) {
    const sf_count_t got = sf_readf_float(file_, out, frames);
    return got > 0 ? static_cast<uint32_t>(got) : 0;
  }
  const auto readFrames = static_cast<uint32_t>(fileFrames_.size() / channels_);
  const sf_count_t got = sf_readf_float(file_, fileFrames_.data(), std::min(frames, readFrames));
  if (got <= 0)
    return 0;
  ToStereo(fileFrames_.data(), channels_, out, static_cast<uint32_t>(got));
  return static_cast<uint32_t>(got);
}

// The length of a pass at 44.1 kHz: the frames read, converted and rounded to the nearest.
uint64_t StreamSource::PassLength() const {
  return (passIn_ * kMixRate * 2 + rate_) / (uint64_t{rate_} * 2);
}

uint32_t StreamSource::Produce(float* out, uint32_t capacity) {
  switch (phase_) {
  case Phase::Reading: {
    if (!resampler_) {
      const uint32_t got = ReadStereo(out, capacity);
      if (got == 0)
        phase_ = Phase::Ended;
      passIn_ += got;
      passOut_ += got;
      return got;
    }
    if (pendingCount_ == 0) {
      pendingStart_ = 0;
      pendingCount_ = ReadStereo(pending_.data(), static_cast<uint32_t>(pending_.size() / 2));
      passIn_ += pendingCount_;
      if (pendingCount_ == 0) {
        phase_ = Phase::Flushing;
        return 0;
      }
    }
    size_t used = 0;
    size_t made = 0;
    const soxr_error_t failure = soxr_process(resampler_, &pending_[size_t{pendingStart_} * 2],
                                              pendingCount_, &used, out, capacity, &made);
    if (failure || (used == 0 && made == 0))
      used = pendingCount_; // input the resampler refuses is dropped, never retried for ever
    pendingStart_ += static_cast<uint32_t>(used);
    pendingCount_ -= static_cast<uint32_t>(used);
    passOut_ += made;
    return static_cast<uint32_t>(made);
  }
  case Phase::Flushing: {
    const uint64_t length = PassLength();
    size_t made = 0;
    if (passOut_ < length) {
      const auto room = static_cast<uint32_t>(std::min<uint64_t>(capacity, length - passOut_));
      soxr_process(resampler_, nullptr, 0, nullptr, out, room, &made);
    }
    if (made == 0)
      phase_ = Phase::Padding;
    passOut_ += made;
    return static_cast<uint32_t>(made);
  }
  case Phase::Padding: {
    const uint64_t length = PassLength();
    if (passOut_ >= length) {
      phase_ = Phase::Ended;
      return 0;
    }
    const auto count = static_cast<uint32_t>(std::min<uint64_t>(capacity, length - passOut_));
    std::fill(out, out + size_t{count} * 2, 0.0f);
    passOut_ += count;
    return count;
  }
  case Phase::Ended:
  case Phase::Waiting:
    break;
  }
  return 0;
}

bool StreamSource::Fill(uint64_t budget) {
  bool wrote = false;
  uint64_t framesWritten = 0;
  for (;;) {
    const uint32_t wanted = wantedEpoch.load(std::memory_order_acquire);
    if (wanted != epoch_) {
      if (markers_.Full())
        return wrote;
      epoch_ = wanted;
      markers_.Push({write_.load(std::memory_order_relaxed), Marker::Kind::EpochStart, epoch_});
      wrote = true;
      finished_ = false;
      if (!Rewind())
        EndEmpty();
      continue;
    }
    if (phase_ == Phase::Waiting) {
      if (finished_ || !loop.load(std::memory_order_relaxed))
        return wrote;
      if (!Rewind())
        EndEmpty();
      continue;
    }
    if (phase_ == Phase::Ended) {
      if (markers_.Full())
        return wrote;
      finished_ = passOut_ == 0;
      markers_.Push({write_.load(std::memory_order_relaxed),
                     finished_ ? Marker::Kind::LastEnd : Marker::Kind::PassEnd, epoch_});
      wrote = true;
      phase_ = Phase::Waiting;
      continue;
    }
    const uint64_t written = write_.load(std::memory_order_relaxed);
    const uint64_t room = kRingFrames - (written - read_.load(std::memory_order_acquire));
    if (room == 0 || framesWritten >= budget || (framesWritten == 0 && room < kRefillFrames))
      return wrote;
    uint32_t contiguous = 0;
    float* out =
        Room(written, static_cast<uint32_t>(std::min(room, budget - framesWritten)), contiguous);
    const uint32_t made = Produce(out, contiguous);
    if (made > 0) {
      write_.store(written + made, std::memory_order_release);
      wrote = true;
      framesWritten += made;
    }
  }
}

} // namespace orvalis::audio
