#include "SoundFile.h"

#include "OggSerial.h"
#include "Pcm16.h"
#include "Resampler.h"
#include "engine/AudioLibrary.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace orvalis::render {

namespace {

// Whether text ends in end (lower case), ignoring the case of the letters: "a.WAV" is a WAV.
bool EndsWith(const std::string& text, const std::string& end) {
  if (text.size() < end.size())
    return false;
  for (size_t i = 0; i < end.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) != end[i])
      return false;
  return true;
}

constexpr size_t kFramesPerWrite = 44100;
constexpr size_t kBytesPerWrite = 1 << 16;
constexpr int kRate = static_cast<int>(kMixRate); // the mix, written as it is
constexpr int kOpusRate = 48000;                  // the one full-band rate Opus takes
constexpr int kChannels = 2;
constexpr uint64_t kBytesPerFrame = 4;
constexpr uint64_t kWavHeaderBytes = 44;
// FLAC level 1 of 0..8: within a tenth of the size of the default level 5 on the demo
// stems, at half its encoding time.
constexpr double kFlacCompression = 0.125;
// The Opus bit rates of the qualities 0 .. 10, in kbit/s for the two channels.
constexpr int kOpusKbps[kMaxQuality + 1] = {32, 48, 64, 80, 96, 112, 128, 144, 160, 192, 256};

// libsndfile's compression level, 0 the best to 1 the smallest, for a quality 0 .. 10. For
// MP3 it picks LAME's VBR level 0 .. 9 in proportion; for Opus it sets the bit rate from
// 510 kbit/s down to 6 in proportion.
double CompressionLevel(SoundFormat format, int quality) {
  if (format == SoundFormat::Flac)
    return kFlacCompression;
  if (format == SoundFormat::Opus)
    return 1.0 - (kOpusKbps[quality] - 6) / 504.0;
  return 1.0 - static_cast<double>(quality) / kMaxQuality;
}

// Any fixed number: see OggSerial.
constexpr uint32_t kOggSerial = 0x4f72766c;

void PutLe(uint8_t* at, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The 44 bytes libsndfile writes before the samples of a 16-bit stereo 44.1 kHz WAV.
std::array<uint8_t, kWavHeaderBytes> WavHeader(uint64_t dataBytes) {
  std::array<uint8_t, kWavHeaderBytes> h{};
  const auto put = [&h](size_t at, const char* tag) { std::copy(tag, tag + 4, h.begin() + at); };
  put(0, "RIFF");
  PutLe(&h[4], kWavHeaderBytes - 8 + dataBytes, 4);
  put(8, "WAVE");
  put(12, "fmt ");
  PutLe(&h[16], 16, 4);
  PutLe(&h[20], 1, 2); // PCM
  PutLe(&h[22], kChannels, 2);
  PutLe(&h[24], kRate, 4);
  PutLe(&h[28], kRate * kBytesPerFrame, 4);
  PutLe(&h[32], kBytesPerFrame, 2);
  PutLe(&h[34], 16, 2);
  put(36, "data");
  PutLe(&h[40], dataBytes, 4);
  return h;
}

} // namespace

// Writes blocks of samples on a thread of its own, so that the encoder works while the
// next blocks are mixed. A few blocks may wait, so that an encoder about as fast as the
// mix seldom holds it up.
class EncoderThread {
public:
  using Writer = std::function<bool(const Samples&)>; // false when the write failed
  explicit EncoderThread(Writer write) : write_(std::move(write)), thread_([this] { Run(); }) {}
  ~EncoderThread() { Finish(); }
  EncoderThread(const EncoderThread&) = delete;
  EncoderThread& operator=(const EncoderThread&) = delete;

  // Takes the samples of block, once fewer than kWaiting blocks wait, and leaves block
  // empty (with the capacity of one written before). False when a write has failed.
  bool Hand(Samples& block) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waiting_.size() < kWaiting || failed_; });
    if (failed_)
      return false;
    waiting_.push_back(std::move(block));
    block.clear();
    if (!spare_.empty()) {
      std::swap(block, spare_.back());
      spare_.pop_back();
      block.clear();
    }
    changed_.notify_all();
    return true;
  }

  // Waits until every block handed over is written. False when a write has failed.
  bool Finish() {
    {
      const std::lock_guard lock(mutex_);
      done_ = true;
      changed_.notify_all();
    }
    if (thread_.joinable())
      thread_.join();
    return !failed_;
  }

private:
  static constexpr size_t kWaiting = 4;

  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return !waiting_.empty() || done_; });
      if (waiting_.empty())
        return;
      Samples writing = std::move(waiting_.front());
      waiting_.pop_front();
      changed_.notify_all();
      lock.unlock();
      const bool written = write_(writing);
      lock.lock();
      spare_.push_back(std::move(writing));
      if (!written) {
        failed_ = true;
        changed_.notify_all();
        return;
      }
    }
  }

  Writer write_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Samples> waiting_; // handed over, not yet written
  std::vector<Samples> spare_;  // written, kept for their capacity
  bool done_ = false;
  bool failed_ = false;
  std::thread thread_; // last, so that it starts once the rest is set up
};

std::optional<SoundFormat> SoundFormatOf(const std::string& name) {
  static constexpr std::pair<const char*, SoundFormat> kExtensions[] = {
      {".wav", SoundFormat::Wav},   {".flac", SoundFormat::Flac}, {".mp3", SoundFormat::Mp3},
      {".opus", SoundFormat::Opus}, {".ogg", SoundFormat::Opus},
  };
  for (const auto& [extension, format] : kExtensions)
    if (EndsWith(name, extension))
      return format;
  return std::nullopt;
}

// A device or FIFO without a known extension (/dev/null) takes a WAV.
SoundFormat SoundFile::FormatOf(const OutputTarget& target) {
  if (const auto format = SoundFormatOf(target.name))
    return *format;
  if (target.inPlace)
    return SoundFormat::Wav;
  throw BadOutput("cannot tell the format of " + target.name +
                  " (use .wav, .flac, .mp3, .opus or .ogg)");
}

SoundFile::SoundFile(const OutputTarget& target, int64_t frames, const Encoding& encoding,
                     uint64_t riffLimit)
    : format_(FormatOf(target)), file_(target) {
  pending_.reserve(kChannels * kFramesPerWrite);
  unwritten_.reserve(2 * kBytesPerWrite);
  Open(frames, encoding, riffLimit);
}

void SoundFile::Open(int64_t frames, const Encoding& encoding, uint64_t riffLimit) {
  const uint64_t dataBytes = static_cast<uint64_t>(frames) * kBytesPerFrame;
  const bool rf64 = kWavHeaderBytes - 8 + dataBytes > riffLimit;
  if (format_ == SoundFormat::Wav && !file_.Seekable()) {
    if (rf64)
      throw BadOutput("cannot write " + file_.Name() +
                      ": a WAV over 4 GiB needs a file it can go back in (use a file or .flac)");
    const auto header = WavHeader(dataBytes);
    if (!file_.Write(header.data(), header.size()))
      throw std::runtime_error(file_.ErrorText());
    return;
  }
  SF_INFO info{};
  info.samplerate = format_ == SoundFormat::Opus ? kOpusRate : kRate;
  info.channels = kChannels;
  switch (format_) {
  case SoundFormat::Wav:
    info.format = (rf64 ? SF_FORMAT_RF64 : SF_FORMAT_WAV) | SF_FORMAT_PCM_16;
    break;
  case SoundFormat::Flac:
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    break;
  case SoundFormat::Mp3:
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    break;
  case SoundFormat::Opus:
    info.format = SF_FORMAT_OGG | SF_FORMAT_OPUS;
    ogg_ = std::make_unique<OggSerial>(kOggSerial);
    resampler_ = std::make_unique<Resampler>(kRate, kOpusRate);
    break;
  }
  SF_VIRTUAL_IO io{Length, Seek, Read, WriteBytes, Tell};
  sound_ = sf_open_virtual(&io, SFM_WRITE, &info, this);
  if (!sound_)
    throw std::runtime_error(WriteError());
  const std::pair<int, const std::string*> tags[] = {
      {SF_STR_TITLE, &encoding.tags.title},
      {SF_STR_ALBUM, &encoding.tags.album},
      {SF_STR_TRACKNUMBER, &encoding.tags.trackNumber},
      {SF_STR_COMMENT, &encoding.tags.comment},
  };
  for (const auto& [kind, text] : tags)
    if (!text->empty() && sf_set_string(sound_, kind, text->c_str()) != 0)
      throw std::runtime_error(WriteError());
  if (format_ == SoundFormat::Wav)
    return;
  if (format_ == SoundFormat::Mp3) {
    int mode = SF_BITRATE_MODE_VARIABLE;
    sf_command(sound_, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
  }
  double level = CompressionLevel(format_, std::clamp(encoding.quality, 0, kMaxQuality));
  sf_command(sound_, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
  encoder_ =
      std::make_unique<EncoderThread>([this](const Samples& block) { return WriteBlock(block); });
}

// libsndfile 1.2.0 copies only half of each block of 16-bit stereo it is given for MP3
// (the byte count of its copy is a sample count), so MP3 takes the same samples as floats,
// which convert exactly.
bool SoundFile::WriteBlock(const Samples& block) {
  const size_t frames = block.size() / kChannels;
  if (resampler_) {
    const auto made = static_cast<sf_count_t>(resampler_->Process(block.data(), frames));
    return sf_writef_float(sound_, resampler_->Output(), made) == made;
  }
  if (format_ == SoundFormat::Mp3) {
    floats_.resize(block.size());
    std::transform(block.begin(), block.end(), floats_.begin(),
                   [](int16_t sample) { return static_cast<float>(sample) / 32768.0f; });
    return sf_writef_float(sound_, floats_.data(), static_cast<sf_count_t>(frames)) ==
           static_cast<sf_count_t>(frames);
  }
  return sf_writef_short(sound_, block.data(), static_cast<sf_count_t>(frames)) ==
         static_cast<sf_count_t>(frames);
}

SoundFile::~SoundFile() {
  encoder_.reset();
  if (sound_)
    sf_close(sound_);
}

sf_count_t SoundFile::Length(void* self) {
  return static_cast<SoundFile*>(self)->length_;
}

sf_count_t SoundFile::Seek(sf_count_t offset, int whence, void* self) {
  auto* sound = static_cast<SoundFile*>(self);
  if (!sound->file_.Seekable() || (sound->ogg_ && sound->ogg_->Waiting() > 0) ||
      !sound->FlushBytes())
    return -1;
  const off_t at = lseek(sound->file_.Descriptor(), offset, whence);
  if (at < 0)
    return -1;
  sound->position_ = at;
  return at;
}

sf_count_t SoundFile::Read(void*, sf_count_t, void*) {
  return 0; // written only
}

// The encoders hand over a few hundred bytes at a time: they are gathered into writes of
// kBytesPerWrite. Ogg's pages go out whole, with their serial number fixed.
sf_count_t SoundFile::WriteBytes(const void* data, sf_count_t bytes, void* self) {
  auto* sound = static_cast<SoundFile*>(self);
  const auto* at = static_cast<const uint8_t*>(data);
  const auto size = static_cast<size_t>(bytes);
  if (sound->ogg_) {
    bool ok = false;
    const std::vector<uint8_t>& pages = sound->ogg_->Add(at, size, ok);
    if (!ok || !sound->Put(pages.data(), pages.size()))
      return 0;
  } else if (!sound->Put(at, size)) {
    return 0;
  }
  sound->position_ += bytes;
  sound->length_ = std::max(sound->length_, sound->position_);
  return bytes;
}

bool SoundFile::Put(const uint8_t* data, size_t bytes) {
  if (unwritten_.empty() && bytes >= kBytesPerWrite)
    return file_.Write(data, bytes);
  unwritten_.insert(unwritten_.end(), data, data + bytes);
  return unwritten_.size() < kBytesPerWrite || FlushBytes();
}

bool SoundFile::FlushBytes() {
  const bool written = file_.Write(unwritten_.data(), unwritten_.size());
  unwritten_.clear();
  return written;
}

sf_count_t SoundFile::Tell(void* self) {
  return static_cast<SoundFile*>(self)->position_;
}

std::string SoundFile::WriteError() const {
  if (file_.Failed())
    return file_.ErrorText();
  return "cannot write " + file_.Name() + ": " + sf_strerror(sound_);
}

void SoundFile::Write(const float* stereo, uint32_t frames) {
  const size_t start = pending_.size();
  const size_t count = kChannels * static_cast<size_t>(frames);
  pending_.resize(start + count);
  ConvertToPcm16(stereo, pending_.data() + start, count);
  if (pending_.size() >= kChannels * kFramesPerWrite)
    Flush();
}

void SoundFile::Flush() {
  if (encoder_) {
    if (!encoder_->Hand(pending_))
      throw std::runtime_error(WriteError());
    return;
  }
  if (!sound_) {
    if constexpr (std::endian::native == std::endian::big)
      for (int16_t& sample : pending_)
        sample = static_cast<int16_t>(static_cast<uint16_t>(sample) >> 8 |
                                      static_cast<uint16_t>(sample) << 8);
    if (!file_.Write(pending_.data(), pending_.size() * sizeof(int16_t)))
      throw std::runtime_error(file_.ErrorText());
    pending_.clear();
    return;
  }
  const auto frames = static_cast<sf_count_t>(pending_.size() / kChannels);
  if (sf_writef_short(sound_, pending_.data(), frames) != frames)
    throw std::runtime_error(WriteError());
  pending_.clear();
}

void SoundFile::Finish() {
  Flush();
  if (encoder_ && !encoder_->Finish())
    throw std::runtime_error(WriteError());
  if (resampler_) {
    const auto made = static_cast<sf_count_t>(resampler_->Flush());
    if (sf_writef_float(sound_, resampler_->Output(), made) != made)
      throw std::runtime_error(WriteError());
  }
  if (sound_) {
    const int closed = sf_close(sound_);
    sound_ = nullptr;
    if (closed != 0)
      throw std::runtime_error("cannot finish " + file_.Name());
  }
  if (ogg_ && ogg_->Waiting() > 0)
    throw std::runtime_error("cannot finish " + file_.Name() + ": an Ogg page was cut short");
  // A failed write is kept by the file, and Close throws for it.
  static_cast<void>(FlushBytes());
  file_.Close();
  finished_ = true;
}

void SoundFile::Commit() {
  if (!finished_)
    Finish();
  file_.Commit();
}

} // namespace orvalis::render
