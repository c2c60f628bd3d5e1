#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/Doorbell.h"
#include "audio/SpscQueue.h"
#include "engine/AudioLibrary.h"

struct sf_private_tag;
struct SF_INFO;
struct soxr;

namespace orvalis::audio {

// A mark the decoder leaves in a stream's read-ahead: where a pass through the file ends, or
// where the data of a restart (a new epoch) begins.
struct Marker {
  enum class Kind : uint8_t {
    PassEnd, // the file ended here; the next pass follows when the stream loops
    LastEnd, // the file ended here and nothing follows (it cannot be read again)
    EpochStart,
  };
  uint64_t position = 0; // in frames written since the stream was opened
  Kind kind = Kind::PassEnd;
  uint32_t epoch = 0;
};

// One open file, decoded by libsndfile into 44.1 kHz float stereo (resampled by libsoxr when
// the file has another rate).
//
// A short file is decoded whole when it is opened and played from memory: its passes cost
// nothing to repeat, and in real time it never needs the decoder thread. A longer one is
// kept in a ring buffer about half a second ahead of the mixer. The producer side (Fill) runs on
// the decoder thread, or on the mixing thread when rendering offline; the consumer side (the rest)
// on the mixing thread. Both sides only meet through the ring's two indices, the marker queue, and
// the atomics `loop` and `wantedEpoch`.
class StreamSource {
public:
  static constexpr uint32_t kRingFrames = 24576; // about 0.56 s
  // The ring is topped up once this much of it is free (about 0.14 s), in a few large reads
  // rather than many small ones.
  static constexpr uint64_t kRefillFrames = kRingFrames / 4;
  // Files up to this decoded length are held whole (1.4 MB of memory at most). A pass
  // through a streamed file costs a seek and a fresh resampler, up to 0.7 ms: for a file
  // longer than this, at most 0.35 ms a second.
  static constexpr uint64_t kWholeFrames = 2 * kMixRate;

  // Opens the file, recognised by its content, and decodes it whole or fills the first ring
  // on the calling thread. nullptr when the file cannot be opened or holds no sound at all.
  // throughRing: a file held whole still reaches the mixer through the ring, in the same
  // steps as a streamed one, so that offline mixing splits its work (and rounds its slides)
  // at the same frames either way.
  static std::unique_ptr<StreamSource> Open(const std::string& path, bool throughRing);
  // A stream that only keeps time: every pass is `length` frames of silence. For runs that
  // need the notices and no sound.
  static std::unique_ptr<StreamSource> Timing(uint64_t length);
  // The frames a stream on the file would play in one pass, found by decoding the file once
  // without resampling; 0 when it cannot be opened or holds no sound.
  static uint64_t DecodedLength(const std::string& path);
  ~StreamSource();
  StreamSource(const StreamSource&) = delete;
  StreamSource& operator=(const StreamSource&) = delete;

  // Held whole (or keeping time only) and read by the mixer in place: nothing is ever
  // filled.
  bool InPlace() const { return inPlace_; }
  uint64_t WholeLength() const { return wholeLength_; }
  // The pass from frame `at` on; nullptr for a stream that only keeps time.
  const float* WholeFrames(uint64_t at) const {
    return whole_.empty() ? nullptr : &whole_[size_t(at) * 2];
  }

  // Producer: marks the end of the pass when everything before it is written and the mark
  // is still due; false when there is none to mark (or no room for it yet).
  bool MarkEnd();
  // Producer: closes the file; Fill writes nothing afterwards.
  void CloseFile();

  // Producer: decodes until the ring is full (or, given a budget, about that many frames
  // are written) or the file waits at its end; true when anything was written or marked.
  bool Fill(uint64_t budget = kRingFrames);

  // Consumer: frames from ReadIndex() up to WriteIndex() are ready; a marker at or after
  // ReadIndex() bounds them. Load WriteIndex() before looking at the markers.
  uint64_t WriteIndex() const { return write_.load(std::memory_order_acquire); }
  uint64_t ReadIndex() const { return read_.load(std::memory_order_relaxed); }
  // Frames of the ring from `index` on, contiguous in memory: at most `wanted`, fewer at
  // the ring's wrap.
  const float* Frames(uint64_t index, uint32_t wanted, uint32_t& count) const;
  void Consume(uint64_t frames) { DiscardTo(ReadIndex() + frames); }
  // Rings the producer when the ring comes to have room for a refill.
  void DiscardTo(uint64_t index) {
    const uint64_t written = WriteIndex();
    const uint64_t before = written - ReadIndex();
    read_.store(index, std::memory_order_release);
    constexpr uint64_t kFull = kRingFrames - kRefillFrames;
    if (producer_ && before > kFull && written - index <= kFull)
      producer_->Ring();
  }
  // Asks the producer for a restart from the start of the file.
  void Restart(uint32_t epoch) {
    wantedEpoch.store(epoch, std::memory_order_release);
    if (producer_)
      producer_->Ring();
  }
  // The producer's bell, rung when the ring has room for a refill or a restart is wanted;
  // set before the stream is shared with another thread.
  void SetProducer(Doorbell* producer) { producer_ = producer; }
  SpscQueue<Marker, 256>& Markers() { return markers_; }
  // The pass length the file's header announces, at 44.1 kHz; 0 when it gives none.
  uint64_t HeaderLength() const { return headerLength_; }

  // Set by the library: whether to go on from the start at the end of the file, and which
  // restart the mixer waits for.
  std::atomic<bool> loop{false};
  std::atomic<uint32_t> wantedEpoch{0};

private:
  // Reading the file, draining the resampler, padding to the exact length, the pass complete
  // but its end not yet marked, waiting at a marked end.
  enum class Phase : uint8_t { Reading, Flushing, Padding, Ended, Waiting };

  StreamSource() = default;
  static sf_private_tag* OpenFile(const std::string& path, SF_INFO& info);
  // The file opened and set up for decoding; nullptr when it cannot be.
  static std::unique_ptr<StreamSource> Reading(const std::string& path, SF_INFO& info);
  // Takes the file; without `resample` the stream can only count its frames.
  bool Setup(sf_private_tag* file, const SF_INFO& info, bool resample);
  bool Whole() const { return wholeLength_ > 0; }
  bool DecodeWhole(uint64_t limit);
  float* Room(uint64_t index, uint32_t wanted, uint32_t& count);
  bool Rewind();
  void EndEmpty();
  // Produces up to `capacity` frames of the present pass into `out`.
  uint32_t Produce(float* out, uint32_t capacity);
  void EndAt(uint64_t length);
  uint32_t ReadStereo(float* out, uint32_t frames);
  uint64_t PassLength() const;

  sf_private_tag* file_ = nullptr;
  soxr* resampler_ = nullptr;
  uint32_t channels_ = 0;
  uint32_t rate_ = 0;
  uint64_t headerLength_ = 0;

  // Producer state.
  Phase phase_ = Phase::Reading;
  bool finished_ = false; // a LastEnd was marked
  uint32_t epoch_ = 0;
  uint64_t passIn_ = 0;              // frames read from the file in this pass
  uint64_t passOut_ = 0;             // frames written at 44.1 kHz in this pass
  std::vector<float> fileFrames_;    // interleaved as in the file
  std::vector<int16_t> shortFrames_; // the same, for 16-bit files
  std::vector<float> pending_;       // stereo frames read but not yet resampled
  uint32_t pendingStart_ = 0;
  uint32_t pendingCount_ = 0;

  std::vector<float> whole_; // a whole pass, stereo
  uint64_t wholeLength_ = 0;
  bool inPlace_ = false;

  std::vector<float> ring_;
  alignas(64) std::atomic<uint64_t> write_{0};
  alignas(64) std::atomic<uint64_t> read_{0};
  SpscQueue<Marker, 256> markers_;
  Doorbell* producer_ = nullptr;
};

} // namespace orvalis::audio
