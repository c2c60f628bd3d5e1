/*
 * Turns library calls on stream handles into commands for the mixer and owns the sources that the
 * mixer reads through raw pointers. Each call checks its handle against the slot table, then posts
 * a numbered command, which the mixing side takes later. That number is compared with the mixer's
 * applied count to decide whether a volume question is answered from the local copy, and when a
 * freed stream's source may be closed. Offline and timing outputs mix on the calling thread in
 * Render and Skip; the others run a decoder thread and a live output between Init and Free.
 */
#include "audio/MixerAudio.h"

#include <algorithm>
#include <limits>
#include <thread>

#include "audio/DecoderThread.h"
#include "audio/LiveOutput.h"
#include "audio/StreamSource.h"

namespace orvalis::audio {

namespace {

// Generation 0 is left out so that no handle is 0, the value StreamCreateFile returns on failure.
constexpr uint32_t kGenerations = (1u << (32 - kSlotBits)) - 1; // 1 .. 2^20 - 1
constexpr uint32_t kFullGlobalVolume = 10000;

} // namespace

MixerAudio::MixerAudio(AudioOutput output)
    : output_(output), mixer_(output == AudioOutput::Offline || output == AudioOutput::Timing) {
  freeSlots_.reserve(kSlots);
  // Pushed from high to low, so that slot 0 is at the back and is handed out first.
  for (uint32_t slot = kSlots; slot-- > 0;)
    freeSlots_.push_back(static_cast<uint16_t>(slot));
}

MixerAudio::~MixerAudio() {
  Free();
}

bool MixerAudio::Init(int device, uint32_t /*frequency*/, NoticeQueue& notices) {
  Free();
  mixer_.SetNotices(&notices);
  initialised_ = true;
  if (MixedHere())
    return true;
  decoder_ = std::make_unique<DecoderThread>();
  live_ = std::make_unique<LiveOutput>(mixer_, output_ == AudioOutput::Device, deviceChanged_);
  live_->Start(device);
  return true;
}

void MixerAudio::Free() {
  if (!initialised_)
    return;
  // Must run while the live output still exists: each StreamFree posts a Detach, and on a full
  // queue Post waits for the mixing side to make room.
  for (uint32_t slot = 0; slot < kSlots; ++slot)
    if (streams_[slot].source)
      StreamFree(streams_[slot].generation << kSlotBits | slot);
  live_.reset();
  mixer_.ApplyCommands(); // no thread mixes any more
  decoder_.reset();
  retired_.clear();
  mixer_.SetNotices(nullptr);
  initialised_ = false;
}

void MixerAudio::Post(Command command) {
  // Counted once per command, before any retry, so posted_ is the number the mixer's applied count
  // reaches when it takes this command.
  ++posted_;
  while (!mixer_.Post(command)) {
    // Offline the mixing thread is this one: the commands may as well be taken now.
    if (MixedHere())
      mixer_.ApplyCommands();
    else
      std::this_thread::yield();
  }
}

void MixerAudio::Post(StreamHandle handle, Command::Op op, bool flag) {
  Command command;
  command.op = op;
  command.slot = SlotOf(handle);
  command.flag = flag;
  Post(command);
}

uint16_t MixerAudio::SlotOf(StreamHandle handle) const {
  return static_cast<uint16_t>(handle & (kSlots - 1));
}

MixerAudio::Stream* MixerAudio::Find(StreamHandle handle) {
  Stream& stream = streams_[SlotOf(handle)];
  // A stale handle fails on the generation: once slot 5 has moved on to generation 4, handle 12293
  // (3 << 12 | 5) finds nothing. Handle 0 fails too, as no occupied slot has generation 0.
  if (!stream.source || stream.generation != handle >> kSlotBits)
    return nullptr;
  return &stream;
}

// Sources the mixer no longer reads go to the decoder thread to be closed there (offline,
// they are closed here).
void MixerAudio::CollectRetired() {
  const uint64_t applied = mixer_.Applied();
  std::erase_if(retired_, [this, applied](Retired& r) {
    // Until its Detach is applied, the mixer may still read through the raw pointer, so the source
    // stays owned here.
    if (r.command > applied)
      return false;
    if (decoder_)
      decoder_->Dispose(std::move(r.source));
    return true;
  });
}

void MixerAudio::SetGlobalStreamVolume(uint32_t volume) {
  if (!initialised_)
    return;
  Command command;
  command.op = Command::Op::GlobalVolume;
  // Values above 10000 count as 10000; 2500 gives a factor of 0.25.
  command.value = static_cast<float>(std::min(volume, kFullGlobalVolume)) / kFullGlobalVolume;
  Post(command);
}

StreamHandle MixerAudio::StreamCreateFile(const std::string& path) {
  if (!initialised_ || freeSlots_.empty())
    return 0;
  CollectRetired();
  std::shared_ptr<StreamSource> source = OpenSource(path);
  if (!source)
    return 0;
  // All slots free means this is the first stream, so the output is woken; the test has to come
  // before the slot is taken.
  if (live_ && freeSlots_.size() == kSlots)
    live_->SetActive(true);
  const uint16_t slot = freeSlots_.back();
  freeSlots_.pop_back();
  Stream& stream = streams_[slot];
  // Resets the volume fields to their defaults but carries the generation on: 1 follows 0, and
  // after 1048575 it wraps to 1.
  stream = Stream{stream.generation % kGenerations + 1, source};
  stream.length = source->HeaderLength();
  const StreamHandle handle = stream.generation << kSlotBits | slot;
  Command command;
  command.op = Command::Op::Attach;
  command.slot = slot;
  command.handle = handle;
  command.source = source.get();
  if (decoder_ && !source->InPlace())
    decoder_->Add(std::move(source)); // before the mixer sees the stream
  Post(command);
  return handle;
}

std::shared_ptr<StreamSource> MixerAudio::OpenSource(const std::string& path) {
  if (output_ != AudioOutput::Timing)
    return StreamSource::Open(path, output_ == AudioOutput::Offline);
  std::error_code error;
  const auto modified =
      std::filesystem::last_write_time(std::u8string(path.begin(), path.end()), error);
  if (error)
    return nullptr;
  // A file is measured again only when its modification time differs from the stored one. A length
  // of 0 is stored as well and makes the open fail each time until the file changes.
  auto known = lengths_.find(path);
  if (known == lengths_.end() || known->second.modified != modified)
    known = lengths_.insert_or_assign(path, Measured{modified, StreamSource::DecodedLength(path)})
                .first;
  if (known->second.length == 0)
    return nullptr;
  return StreamSource::Timing(known->second.length);
}

void MixerAudio::StreamFree(StreamHandle handle) {
  Stream* stream = Find(handle);
  if (!stream)
    return;
  Post(handle, Command::Op::Detach);
  if (decoder_)
    decoder_->Remove(stream->source);
  // posted_ is still the number of the Detach above, so no other command may be posted in between.
  // Moving the source out leaves the slot's pointer null, which makes Find reject the handle from
  // here on.
  retired_.push_back({posted_, std::move(stream->source)});
  freeSlots_.push_back(SlotOf(handle));
  if (live_ && freeSlots_.size() == kSlots) {
    live_->SetActive(false);
    mixer_.ApplyCommands(); // no thread mixes until the next stream
  }
  CollectRetired();
}

void MixerAudio::ChannelPlay(StreamHandle handle, bool restart) {
  if (Find(handle))
    Post(handle, Command::Op::Play, restart);
}

void MixerAudio::ChannelStop(StreamHandle handle) {
  if (Find(handle))
    Post(handle, Command::Op::Stop);
}

void MixerAudio::ChannelPause(StreamHandle handle) {
  if (Find(handle))
    Post(handle, Command::Op::Pause);
}

void MixerAudio::ChannelSetLoop(StreamHandle handle, bool loop) {
  Stream* stream = Find(handle);
  if (!stream)
    return;
  stream->source->loop.store(loop, std::memory_order_relaxed); // the decoder reads ahead on it
  if (decoder_)
    decoder_->Wake();
  Post(handle, Command::Op::SetLoop, loop);
}

void MixerAudio::ChannelSetVolume(StreamHandle handle, float volume) {
  Stream* stream = Find(handle);
  if (!stream)
    return;
  Command command;
  command.op = Command::Op::SetVolume;
  command.slot = SlotOf(handle);
  command.value = volume;
  Post(command);
  // Read after Post, when posted_ is this command's own number; until the mixer has applied it,
  // the getters answer from the fields set here.
  stream->volumeCommand = posted_;
  stream->volume = volume;
  stream->sliding = false;
}

void MixerAudio::ChannelSlideVolume(StreamHandle handle, float target, uint32_t ms) {
  Stream* stream = Find(handle);
  if (!stream)
    return;
  // Widened to 64 bits because the product can exceed 32; 500 ms gives 22050 samples. The result
  // is capped below to fit the command.
  const uint64_t samples = uint64_t{ms} * kMixRate / 1000;
  Command command;
  command.op = Command::Op::Slide;
  command.slot = SlotOf(handle);
  command.value = target;
  command.samples =
      static_cast<uint32_t>(std::min<uint64_t>(samples, std::numeric_limits<uint32_t>::max()));
  // Taken before the slide is posted, so it is the volume the slide sets out from. It is reported
  // until the mixer takes the command, except for a slide of no samples, which reports the target
  // at once.
  const float present = ChannelGetVolume(handle);
  Post(command);
  stream->volumeCommand = posted_;
  stream->volume = command.samples == 0 ? target : present;
  stream->sliding = command.samples > 0;
}

bool MixerAudio::ChannelIsSliding(StreamHandle handle) {
  const Stream* stream = Find(handle);
  if (!stream)
    return false;
  if (mixer_.Applied() < stream->volumeCommand)
    return stream->sliding;
  return mixer_.Sliding(SlotOf(handle));
}

float MixerAudio::ChannelGetVolume(StreamHandle handle) {
  const Stream* stream = Find(handle);
  if (!stream)
    return 0.0f;
  if (mixer_.Applied() < stream->volumeCommand)
    return stream->volume;
  return mixer_.Volume(SlotOf(handle));
}

uint64_t MixerAudio::StreamLength(StreamHandle handle) {
  const Stream* stream = Find(handle);
  return stream ? stream->length : 0;
}

void MixerAudio::ChannelSetEndNotice(StreamHandle handle, NoticeKind kind) {
  if (!Find(handle))
    return;
  Command command;
  command.op = Command::Op::SetNotice;
  command.slot = SlotOf(handle);
  command.kind = kind;
  Post(command);
}

void MixerAudio::Render(float* stereo, uint32_t frames) {
  if (output_ != AudioOutput::Offline) {
    // On the timing output the time still advances through Skip; on a real-time output Skip
    // returns at once and only the silence is written.
    std::fill(stereo, stereo + size_t{frames} * 2, 0.0f);
    Skip(frames);
    return;
  }
  mixer_.Mix(stereo, frames);
  CollectRetired();
}

void MixerAudio::Skip(uint32_t frames) {
  // Real-time outputs mix on their own thread, and the mixer allows one mixing thread at a time.
  if (!MixedHere())
    return;
  mixer_.Mix(nullptr, frames);
  CollectRetired();
}

bool MixerAudio::OnDevice() const {
  return live_ && live_->OnDevice();
}

} // namespace orvalis::audio
