#include "audio/Mixer.h"

#include <algorithm>

namespace orvalis::audio {

namespace {

// Offline, a dry stream is decoded in small steps, so what is decoded is mixed while it is
// still in the cache.
constexpr uint64_t kOnDemandFrames = 2048;

// The two mixing kernels, plain loops the compiler vectorises. Into samples nothing has
// been mixed into yet (kFresh) they write 0 + x without reading them: the same value as
// x added to a zeroed sample, -0 included.
template <bool kFresh>
void AddScaled(float* __restrict to, const float* __restrict from, uint32_t samples, float gain) {
  for (uint32_t k = 0; k < samples; ++k)
    to[k] = (kFresh ? 0.0f : to[k]) + from[k] * gain;
}

// Frame f (samples 2f and 2f + 1) at gain base + (f + 1) steps. Half a step per sample,
// counted in even sample numbers, is exactly a step per frame.
template <bool kFresh>
void AddRamp(float* __restrict to, const float* __restrict from, uint32_t samples, float base,
             float halfStep) {
  for (uint32_t k = 0; k < samples; ++k)
    to[k] =
        (kFresh ? 0.0f : to[k]) + from[k] * (base + halfStep * static_cast<float>(2 + (k & ~1u)));
}

// A slide moves the volume from `from` to `target` in `total` equal steps, one per frame.
struct Slide {
  float from;
  float target;
  uint32_t total;

  double Step() const { return (double{target} - from) / total; }
  // The volume after `done` steps; the last step reaches the target exactly.
  float After(uint32_t done) const {
    return done >= total ? target : from + static_cast<float>(Step() * done);
  }
};

} // namespace

void Mixer::ApplyCommands() {
  Command command;
  uint64_t count = 0;
  while (commands_.Pop(command)) {
    Apply(command);
    Publish(command.slot);
    ++count;
  }
  if (count > 0)
    applied_.store(applied_.load(std::memory_order_relaxed) + count, std::memory_order_release);
}

void Mixer::Apply(const Command& command) {
  Voice& voice = voices_[command.slot];
  switch (command.op) {
  case Command::Op::Attach:
    voice = Voice{};
    voice.source = command.source;
    voice.handle = command.handle;
    slotsInUse_ = std::max<uint32_t>(slotsInUse_, command.slot + 1u);
    break;
  case Command::Op::Detach:
    voice = Voice{};
    break;
  case Command::Op::Play:
    if (command.flag || voice.ended) {
      voice.at = 0;
      voice.owed = 0;
    }
    if ((command.flag || voice.ended) && !voice.fresh && !voice.source->InPlace()) {
      // The read-ahead holds data of the old position; wait for the decoder's restart.
      ++voice.epoch;
      voice.waiting = true;
      voice.source->Restart(voice.epoch);
    }
    voice.playing = true;
    voice.paused = false;
    voice.ended = false;
    break;
  case Command::Op::Stop:
    voice.playing = false;
    break;
  case Command::Op::Pause:
    voice.paused = true;
    break;
  case Command::Op::SetLoop:
    voice.loop = command.flag;
    break;
  case Command::Op::SetVolume:
    voice.volume = command.value;
    voice.slideTotal = 0;
    break;
  case Command::Op::Slide:
    voice.slideFrom = voice.volume;
    voice.slideTarget = command.value;
    voice.slideTotal = command.samples;
    voice.slideDone = 0;
    if (command.samples == 0)
      voice.volume = command.value;
    break;
  case Command::Op::SetNotice:
    voice.hasNotice = true;
    voice.notice = command.kind;
    break;
  case Command::Op::GlobalVolume:
    global_ = command.value;
    break;
  }
}

void Mixer::Publish(uint32_t slot) {
  const Voice& voice = voices_[slot];
  published_[slot].volume.store(voice.volume, std::memory_order_relaxed);
  published_[slot].sliding.store(voice.slideTotal > 0, std::memory_order_relaxed);
}

void Mixer::Mix(float* out, uint32_t frames) {
  ApplyCommands();
  mixed_ = 0;
  pendingCount_ = 0;
  for (uint32_t slot = 0; slot < slotsInUse_; ++slot) {
    Voice& voice = voices_[slot];
    if (!voice.source || !voice.playing || voice.paused)
      continue;
    MixVoice(voice, out, frames);
    Publish(slot);
  }
  if (out)
    std::fill(out + size_t{mixed_} * 2, out + size_t{frames} * 2, 0.0f);
  SendNotices();
}

// Whether frames [at, at + count) of the block hold no voice's samples yet. Each voice mixes
// from the block's start on, so the frames mixed so far are [0, mixed_). A range that reaches
// past them zeroes the unmixed frames before it or, when it starts among the mixed ones (a
// voice that outlasts an earlier one), its own unmixed part, and is added to.
bool Mixer::Claim(float* block, uint32_t at, uint32_t count) {
  const uint32_t end = at + count;
  if (end <= mixed_)
    return false;
  const bool fresh = at >= mixed_;
  std::fill(block + size_t{mixed_} * 2, block + size_t{fresh ? at : end} * 2, 0.0f);
  mixed_ = end;
  return fresh;
}

// Drops what the read-ahead holds from before the restart the voice waits for.
bool Mixer::FindEpoch(Voice& voice) {
  auto& markers = voice.source->Markers();
  Marker marker;
  while (markers.Pop(marker)) {
    if (marker.kind != Marker::Kind::EpochStart || marker.epoch != voice.epoch)
      continue;
    voice.source->DiscardTo(marker.position);
    voice.passStart = marker.position;
    voice.waiting = false;
    voice.fresh = true;
    return true;
  }
  return false;
}

void Mixer::MixVoice(Voice& voice, float* out, uint32_t frames) {
  StreamSource& source = *voice.source;
  if (source.InPlace()) {
    MixWhole(voice, out, frames);
    return;
  }
  uint32_t done = 0;
  for (;;) {
    if (voice.waiting && !FindEpoch(voice) &&
        !(decodeOnDemand_ && source.Fill(kOnDemandFrames) && FindEpoch(voice))) {
      RunDry(voice, frames - done);
      return;
    }
    const uint64_t written = source.WriteIndex();
    const uint64_t read = source.ReadIndex();
    const Marker* marker = source.Markers().Front();
    if (marker && marker->position == read) {
      if (!PassMarker(voice, done))
        return;
      continue;
    }
    if (done == frames && voice.owed == 0) {
      // Offline the producer is this thread: an end it has reached but could not mark yet
      // belongs to this block.
      if (decodeOnDemand_ && !marker && written == read && source.MarkEnd())
        continue;
      return;
    }
    const uint64_t limit = marker ? std::min(written, marker->position) : written;
    if (limit <= read) {
      if (decodeOnDemand_ && source.Fill(kOnDemandFrames))
        continue;
      RunDry(voice, frames - done);
      return;
    }
    if (voice.owed > 0) {
      const uint64_t skipped = std::min(limit - read, voice.owed);
      source.Consume(skipped);
      voice.owed -= skipped;
      voice.fresh = false;
      continue;
    }
    uint32_t count = 0;
    const float* in = source.Frames(
        read, static_cast<uint32_t>(std::min<uint64_t>(limit - read, frames - done)), count);
    Blend(voice, in, out, done, count);
    source.Consume(count);
    done += count;
    voice.fresh = false;
  }
}

// The read-ahead has run dry (real time only): the voice goes on in silence, its slide with
// it, and owes the frames it did not play.
void Mixer::RunDry(Voice& voice, uint32_t missing) {
  if (missing == 0)
    return;
  underruns_.fetch_add(1, std::memory_order_relaxed);
  Blend(voice, nullptr, nullptr, 0, missing);
  voice.owed += missing;
}

// A stream read in place; each pass ends in the block that plays its last frame.
void Mixer::MixWhole(Voice& voice, float* out, uint32_t frames) {
  const StreamSource& source = *voice.source;
  const uint64_t length = source.WholeLength();
  uint32_t done = 0;
  for (;;) {
    if (voice.at == length) {
      voice.at = 0;
      if (voice.hasNotice)
        Raise(voice, done > 0 ? done - 1 : 0);
      if (!voice.loop) {
        voice.playing = false;
        voice.ended = true;
        return;
      }
    }
    if (done == frames)
      return;
    const auto count = static_cast<uint32_t>(std::min<uint64_t>(length - voice.at, frames - done));
    Blend(voice, source.WholeFrames(voice.at), out, done, count);
    voice.at += count;
    done += count;
    voice.fresh = false;
  }
}

// The voice's read position has reached a marker. False when the voice stops there.
bool Mixer::PassMarker(Voice& voice, uint32_t done) {
  Marker marker;
  voice.source->Markers().Pop(marker);
  if (marker.kind == Marker::Kind::EpochStart)
    return true;
  const uint64_t length = marker.position - voice.passStart;
  voice.passStart = marker.position;
  voice.fresh = false;
  if (length > 0 && voice.hasNotice)
    Raise(voice, done > 0 ? done - 1 : 0);
  if (voice.loop && marker.kind == Marker::Kind::PassEnd && length > 0)
    return true;
  voice.playing = false;
  voice.ended = true;
  return false;
}

// Adds `frames` frames of `in` to the block from frame `at` on (none when block is nullptr)
// at the voice's volume, moving a running slide on by one step per frame.
void Mixer::Blend(Voice& voice, const float* __restrict in, float* __restrict block, uint32_t at,
                  uint32_t frames) {
  const bool fresh = block && Claim(block, at, frames);
  float* __restrict out = block ? block + size_t{at} * 2 : nullptr;
  uint32_t i = 0;
  if (voice.slideTotal > 0) {
    const Slide slide{voice.slideFrom, voice.slideTarget, voice.slideTotal};
    const uint32_t first = voice.slideDone;
    const uint32_t sliding = std::min(frames, slide.total - first);
    voice.slideDone += sliding;
    voice.volume = slide.After(voice.slideDone);
    // Frame k of this run plays at the volume after k + 1 steps; a last step plays at the
    // target, with the frames after it.
    const uint32_t ramp = voice.slideDone == slide.total ? sliding - 1 : sliding;
    if (out) {
      // The start is taken afresh every few thousand frames so that float counts stay exact.
      const float halfStep = static_cast<float>(slide.Step()) * global_ * 0.5f;
      constexpr uint32_t kRun = 4096;
      for (uint32_t start = 0; start < ramp; start += kRun)
        (fresh ? AddRamp<true> : AddRamp<false>)(out + size_t{start} * 2, in + size_t{start} * 2,
                                                 2 * std::min(kRun, ramp - start),
                                                 slide.After(first + start) * global_, halfStep);
    }
    i = ramp;
    if (voice.slideDone == slide.total)
      voice.slideTotal = 0;
  }
  if (!out)
    return;
  (fresh ? AddScaled<true> : AddScaled<false>)(out + size_t{i} * 2, in + size_t{i} * 2,
                                               2 * (frames - i), voice.volume * global_);
}

void Mixer::Raise(const Voice& voice, uint32_t offset) {
  if (pendingCount_ == pending_.size())
    return; // more ends in one block than any music has; the rest are dropped
  pending_[pendingCount_] = {offset, pendingCount_, {voice.handle, voice.notice}};
  ++pendingCount_;
}

void Mixer::SendNotices() {
  auto* end = pending_.begin() + pendingCount_;
  const auto earlier = [](const PendingNotice& a, const PendingNotice& b) {
    return a.offset != b.offset ? a.offset < b.offset : a.order < b.order;
  };
  // One stream's notices come in order already; only several streams' need sorting.
  if (!std::is_sorted(pending_.begin(), end, earlier))
    std::sort(pending_.begin(), end, earlier);
  if (!notices_)
    return;
  for (auto* p = pending_.begin(); p != end; ++p)
    notices_->Push(p->notice);
}

} // namespace orvalis::audio
