#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "audio/SpscQueue.h"
#include "audio/StreamSource.h"
#include "engine/NoticeQueue.h"

namespace orvalis::audio {

// A stream handle is its slot (low 12 bits) and the slot's generation (high 20 bits), so a
// handle of a freed stream never reaches the stream that reuses its slot.
constexpr uint32_t kSlotBits = 12;
constexpr uint32_t kSlots = 1u << kSlotBits;

// Frames a real-time output mixes at a time: 46 ms, a power of two as SDL wants. A sound
// server then holds enough to ride out a busy moment and wakes a few dozen times a second.
constexpr uint32_t kDeviceBlockFrames = 2048;

// One change to a stream or to the mix, from the library's thread to the mixing thread.
struct Command {
  enum class Op : uint8_t {
    Attach, // source, handle
    Detach,
    Play, // flag: from the start
    Stop,
    Pause,
    SetLoop,      // flag
    SetVolume,    // value
    Slide,        // value: target, samples
    SetNotice,    // kind
    GlobalVolume, // value: factor
  };
  Op op = Op::Detach;
  bool flag = false;
  NoticeKind kind = NoticeKind::StreamEnd;
  uint16_t slot = 0;
  StreamHandle handle = 0;
  uint32_t samples = 0;
  float value = 0.0f;
  StreamSource* source = nullptr;
};

// The mix of every playing stream, 32-bit float stereo at 44.1 kHz. One thread posts
// commands; one thread at a time mixes (a device callback, the silent clock, or the caller
// of an offline render). Commands take effect at the start of the next mixed block; notices
// of a block go to the queue when the block is done, in the order of the samples that
// raised them.
class Mixer {
public:
  // decodeOnDemand: the mixing thread fills a stream's read-ahead itself when it runs dry
  // (offline rendering); otherwise a dry stream is an underrun: it plays silence for the
  // frames missing and skips them when the data comes, so that its position and notices
  // keep to the output's clock.
  explicit Mixer(bool decodeOnDemand) : decodeOnDemand_(decodeOnDemand) {}
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Where notices go; set while no thread mixes.
  void SetNotices(NoticeQueue* notices) { notices_ = notices; }

  // Posting side. False when the queue is full.
  bool Post(const Command& command) { return commands_.Push(command); }
  // Commands applied so far, counted from 1 in posting order.
  uint64_t Applied() const { return applied_.load(std::memory_order_acquire); }
  float Volume(uint32_t slot) const {
    return published_[slot].volume.load(std::memory_order_relaxed);
  }
  bool Sliding(uint32_t slot) const {
    return published_[slot].sliding.load(std::memory_order_relaxed);
  }
  uint64_t Underruns() const { return underruns_.load(std::memory_order_relaxed); }

  // Mixing side. Mixes `frames` frames into `out` (interleaved stereo, overwritten); with
  // out nullptr it skips the mixing work and does everything else identically.
  void Mix(float* out, uint32_t frames);
  // Takes the posted commands now, as the next block would.
  void ApplyCommands();

private:
  struct Voice {
    StreamSource* source = nullptr;
    StreamHandle handle = 0;
    bool playing = false;
    bool paused = false;
    bool loop = false;
    bool ended = false;   // played to its end; playing on starts it again
    bool fresh = true;    // nothing consumed since the present start
    bool waiting = false; // for the read-ahead of a restart
    bool hasNotice = false;
    NoticeKind notice = NoticeKind::StreamEnd;
    uint32_t epoch = 0;
    uint64_t passStart = 0;
    uint64_t at = 0;   // in the pass of a stream held whole
    uint64_t owed = 0; // frames played as silence while the read-ahead was dry, to skip
    float volume = 1.0f;
    float slideFrom = 0.0f;
    float slideTarget = 0.0f;
    uint32_t slideTotal = 0; // 0: no slide
    uint32_t slideDone = 0;
  };
  struct Published {
    std::atomic<float> volume{1.0f};
    std::atomic<bool> sliding{false};
  };
  struct PendingNotice {
    uint32_t offset;
    uint32_t order;
    Notice notice;
  };

  void Apply(const Command& command);
  void Publish(uint32_t slot);
  void MixVoice(Voice& voice, float* out, uint32_t frames);
  void MixWhole(Voice& voice, float* out, uint32_t frames);
  void RunDry(Voice& voice, uint32_t missing);
  bool FindEpoch(Voice& voice);
  bool PassMarker(Voice& voice, uint32_t done);
  bool Claim(float* block, uint32_t at, uint32_t count);
  void Blend(Voice& voice, const float* __restrict in, float* __restrict block, uint32_t at,
             uint32_t frames);
  void Raise(const Voice& voice, uint32_t offset);
  void SendNotices();

  const bool decodeOnDemand_;
  NoticeQueue* notices_ = nullptr;
  SpscQueue<Command, 4096> commands_;
  std::atomic<uint64_t> applied_{0};
  std::atomic<uint64_t> underruns_{0};
  std::array<Published, kSlots> published_{};

  // Mixing thread only.
  std::array<Voice, kSlots> voices_{};
  uint32_t slotsInUse_ = 0; // every attached slot is below this
  float global_ = 1.0f;
  uint32_t mixed_ = 0; // frames of the block being mixed that hold a voice's samples
  std::array<PendingNotice, 1024> pending_{};
  uint32_t pendingCount_ = 0;
};

} // namespace orvalis::audio
