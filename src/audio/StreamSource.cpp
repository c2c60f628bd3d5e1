#include "audio/StreamSource.h"
#include "audio/SoundFileOpen.h"

#include <algorithm>
#include <cmath>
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

// A float sample beyond 12 dB over full scale is damaged data, as one that is not a number
// or infinite is: it plays as silence in its own voice, on every output alike, instead of
// driving the whole mix to full scale. (Not-a-number fails the comparison too.)
constexpr float kMaxSample = 4.0f;
void ZeroDamaged(float* samples, size_t count) {
  for (size_t i = 0; i < count; ++i)
    samples[i] = std::fabs(samples[i]) <= kMaxSample ? samples[i] : 0.0f;
}

} // namespace

bool StreamSource::Setup(SNDFILE* file, const SF_INFO& info, bool resample) {
  file_ = file;
  if (info.channels < 1 || info.samplerate < kMinRate || info.samplerate > kMaxRate)
    return false;
  channels_ = static_cast<uint32_t>(info.channels);
  rate_ = static_cast<uint32_t>(info.samplerate);
  if (info.frames > 0) // rounded to the nearest, as a pass's length is
    headerLength_ =
        (static_cast<uint64_t>(info.frames) * kMixRate * 2 + rate_) / (uint64_t{rate_} * 2);
  const uint32_t readFrames = std::max(1u, kReadSamples / channels_);
  fileFrames_.resize(size_t{readFrames} * channels_);
  if ((info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16)
    shortFrames_.resize(fileFrames_.size());
  if (rate_ == kMixRate || !resample)
    return true;
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
  soxr_error_t failure = nullptr;
  resampler_ = soxr_create(rate_, kMixRate, 2, &failure, &io, &quality, &runtime);
  if (failure || !resampler_)
    return false;
  pending_.resize(size_t{readFrames} * 2);
  return true;
}

SNDFILE* StreamSource::OpenFile(const std::string& path, SF_INFO& info) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(std::u8string(path.begin(), path.end()), error))
    return nullptr; // a FIFO or a device would block the open
  return OpenSoundFile(path, SFM_READ, &info);
}

std::unique_ptr<StreamSource> StreamSource::Reading(const std::string& path, SF_INFO& info) {
  SNDFILE* file = OpenFile(path, info);
  if (!file)
    return nullptr;
  std::unique_ptr<StreamSource> source(new StreamSource);
  if (!source->Setup(file, info, true))
    return nullptr;
  return source;
}

std::unique_ptr<StreamSource> StreamSource::Open(const std::string& path, bool throughRing) {
  SF_INFO info{};
  std::unique_ptr<StreamSource> source = Reading(path, info);
  if (!source)
    return nullptr;
  // The length in the header is a hint (an MP3's is an estimate): a file it calls short is
  // decoded whole, and streamed after all when it proves longer.
  const uint64_t shortInFile = kWholeFrames * source->rate_ / kMixRate;
  if (info.frames >= 0 && static_cast<uint64_t>(info.frames) <= shortInFile + shortInFile / 8) {
    if (!source->DecodeWhole(kWholeFrames)) {
      // Opened afresh: a decoder and resampler that start again after a seek do not give
      // their first pass's samples exactly (the MP3 decoder's last bits differ).
      source = Reading(path, info);
      if (!source)
        return nullptr;
    } else {
      if (!source->Whole())
        return nullptr; // not one frame of sound
      source->CloseFile();
      source->inPlace_ = !throughRing;
      if (source->inPlace_)
        return source;
      source->Rewind();
    }
  }
  source->ring_.assign(size_t{kRingFrames} * 2, 0.0f);
  source->Fill();
  if (source->WriteIndex() == 0 && source->finished_)
    return nullptr; // not one frame of sound
  return source;
}

std::unique_ptr<StreamSource> StreamSource::Timing(uint64_t length) {
  std::unique_ptr<StreamSource> source(new StreamSource);
  source->wholeLength_ = length;
  source->inPlace_ = true;
  return source;
}

uint64_t StreamSource::DecodedLength(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = OpenFile(path, info);
  if (!file)
    return 0;
  StreamSource source;
  if (!source.Setup(file, info, false))
    return 0;
  std::vector<float> frames(size_t{kReadSamples} * 2);
  while (const uint32_t got = source.ReadStereo(frames.data(), kReadSamples))
    source.passIn_ += got;
  return source.PassLength();
}

// Decodes the first pass into memory; false when it is longer than `limit` frames.
bool StreamSource::DecodeWhole(uint64_t limit) {
  constexpr uint32_t kChunkFrames = 4096;
  uint64_t length = 0;
  while (phase_ != Phase::Ended) {
    if (length > limit) {
      whole_ = {};
      return false;
    }
    whole_.resize(size_t(length + kChunkFrames) * 2);
    length += Produce(&whole_[size_t(length) * 2], kChunkFrames);
  }
  whole_.resize(size_t(length) * 2);
  whole_.shrink_to_fit();
  wholeLength_ = length;
  return true;
}

// Everything a stream held whole no longer needs.
void StreamSource::CloseFile() {
  if (resampler_)
    soxr_delete(resampler_);
  resampler_ = nullptr;
  if (file_)
    sf_close(file_);
  file_ = nullptr;
  fileFrames_ = {};
  shortFrames_ = {};
  pending_ = {};
}

StreamSource::~StreamSource() {
  CloseFile();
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
  if (Whole()) {
    phase_ = Phase::Reading;
    passIn_ = 0;
    passOut_ = 0;
    return true;
  }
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
    if (got <= 0)
      return 0;
    ZeroDamaged(out, static_cast<size_t>(got) * 2);
    return static_cast<uint32_t>(got);
  }
  const auto readFrames = static_cast<uint32_t>(fileFrames_.size() / channels_);
  const sf_count_t got = sf_readf_float(file_, fileFrames_.data(), std::min(frames, readFrames));
  if (got <= 0)
    return 0;
  ZeroDamaged(fileFrames_.data(), static_cast<size_t>(got) * channels_);
  ToStereo(fileFrames_.data(), channels_, out, static_cast<uint32_t>(got));
  return static_cast<uint32_t>(got);
}

// The length of a pass at 44.1 kHz: the frames read, converted and rounded to the nearest.
uint64_t StreamSource::PassLength() const {
  return (passIn_ * kMixRate * 2 + rate_) / (uint64_t{rate_} * 2);
}

// A pass whose length is known ends with its last frame, so that its end is marked with it.
void StreamSource::EndAt(uint64_t length) {
  if (passOut_ >= length)
    phase_ = Phase::Ended;
}

uint32_t StreamSource::Produce(float* out, uint32_t capacity) {
  switch (phase_) {
  case Phase::Reading: {
    if (Whole()) {
      const auto count =
          static_cast<uint32_t>(std::min<uint64_t>(capacity, wholeLength_ - passOut_));
      std::copy_n(&whole_[size_t(passOut_) * 2], size_t{count} * 2, out);
      passOut_ += count;
      EndAt(wholeLength_);
      return count;
    }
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
    EndAt(length);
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
    EndAt(length);
    return count;
  }
  case Phase::Ended:
  case Phase::Waiting:
    break;
  }
  return 0;
}

bool StreamSource::MarkEnd() {
  if (phase_ != Phase::Ended || markers_.Full())
    return false;
  finished_ = passOut_ == 0;
  markers_.Push({write_.load(std::memory_order_relaxed),
                 finished_ ? Marker::Kind::LastEnd : Marker::Kind::PassEnd, epoch_});
  phase_ = Phase::Waiting;
  return true;
}

bool StreamSource::Fill(uint64_t budget) {
  if (inPlace_ || (!file_ && !Whole()))
    return false; // read in place, or closed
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
      if (!MarkEnd())
        return wrote;
      wrote = true;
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
