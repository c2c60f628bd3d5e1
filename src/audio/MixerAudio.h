#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/Mixer.h"
#include "engine/AudioLibrary.h"

namespace orvalis::audio {

class DecoderThread;
class LiveOutput;
class StreamSource;

enum class AudioOutput : uint8_t {
  Device,  // the sound device, or the silent output while none can be opened
  Silent,  // the silent output at the pace of a device
  Offline, // mixed on demand by Render and Skip on the calling thread
  Timing,  // as Offline, for Skip alone: streams keep time and are never decoded for sound
};

// Asks a PulseAudio server (PipeWire's too) for 200 ms of buffering, as music players
// commonly keep, unless the user chose a latency in PULSE_LATENCY_MSEC. SDL asks for a
// single block (46 ms), which keeps the server waking hundreds of times a second and
// leaves it a few milliseconds to spare when the machine is busy. The price: a start,
// pause or volume change is heard up to 200 ms late. The setting is an environment
// variable, so this must run before the program starts a thread.
void PreferRelaxedServerLatency();

// The audio library of the program: streams on WAV and MP3 files (and whatever else
// libsndfile reads), mixed to 44.1 kHz float stereo. Every AudioLibrary call comes from one
// thread. The mixing output is fixed at construction; Init's frequency is always 44100, and
// Init answers true once streams can play (on the silent output if no device opens). The
// notice queue given to Init must outlive Free (or the destructor).
//
// Offline, a stream started before a Render or Skip call starts at that call's first frame,
// and every notice of the frames rendered is in the queue when the call returns.
class MixerAudio final : public AudioLibrary {
public:
  explicit MixerAudio(AudioOutput output);
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  bool Init(int device, uint32_t frequency, NoticeQueue& notices) override;
  void Free() override;
  void SetGlobalStreamVolume(uint32_t volume) override;
  StreamHandle StreamCreateFile(const std::string& path) override;
  void StreamFree(StreamHandle stream) override;
  void ChannelPlay(StreamHandle stream, bool restart) override;
  void ChannelStop(StreamHandle stream) override;
  void ChannelPause(StreamHandle stream) override;
  void ChannelSetLoop(StreamHandle stream, bool loop) override;
  void ChannelSetVolume(StreamHandle stream, float volume) override;
  void ChannelSlideVolume(StreamHandle stream, float target, uint32_t ms) override;
  bool ChannelIsSliding(StreamHandle stream) override;
  float ChannelGetVolume(StreamHandle stream) override;
  void ChannelSetEndNotice(StreamHandle stream, NoticeKind kind) override;
  uint64_t StreamLength(StreamHandle stream) override;

  // Offline output only: mixes the next `frames` frames into `stereo` (2 * frames floats,
  // interleaved, unclipped), or advances by them without the mixing work. Skip works on the
  // timing output too, with the same notices; Render there gives silence.
  void Render(float* stereo, uint32_t frames);
  void Skip(uint32_t frames);

  // Real-time outputs: whether the sound device plays now, and the times a stream's
  // read-ahead ran dry while mixing.
  bool OnDevice() const;
  uint64_t Underruns() const { return mixer_.Underruns(); }
  // Real-time outputs: `changed` is called each time OnDevice changes, on the thread that
  // changed it (Init's caller or the output's watcher), so it must only hand the news on.
  // Takes effect at the next Init.
  void WatchDevice(std::function<void()> changed) { deviceChanged_ = std::move(changed); }

private:
  struct Stream {
    uint32_t generation = 0;
    std::shared_ptr<StreamSource> source; // null while the slot is free
    // The volume as the last command set it, for questions asked before the mixer took
    // that command.
    uint64_t volumeCommand = 0;
    float volume = 1.0f;
    bool sliding = false;
    uint64_t length = 0;
  };
  struct Retired {
    uint64_t command; // the stream's Detach
    std::shared_ptr<StreamSource> source;
  };

  bool MixedHere() const {
    return output_ == AudioOutput::Offline || output_ == AudioOutput::Timing;
  }
  Stream* Find(StreamHandle handle);
  uint16_t SlotOf(StreamHandle handle) const;
  void Post(Command command);
  void Post(StreamHandle handle, Command::Op op, bool flag = false);
  void CollectRetired();
  std::shared_ptr<StreamSource> OpenSource(const std::string& path);

  const AudioOutput output_;
  Mixer mixer_;
  std::unique_ptr<DecoderThread> decoder_;
  std::unique_ptr<LiveOutput> live_;
  std::function<void()> deviceChanged_;
  bool initialised_ = false;
  std::array<Stream, kSlots> streams_{};
  std::vector<uint16_t> freeSlots_;
  uint64_t posted_ = 0;
  std::vector<Retired> retired_;
  // Timing output: the decoded length of every file opened in this run, by path, valid for
  // the modification time it was measured at.
  struct Measured {
    std::filesystem::file_time_type modified;
    uint64_t length;
  };
  std::map<std::string, Measured> lengths_;
};

} // namespace orvalis::audio
