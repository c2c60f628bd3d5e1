// The real-time outputs: SDL's dummy driver, a device that cannot be opened, no sound at all,
// and every thread of the library at work at once.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "Patience.h"
#include "SoundFiles.h"
#include "StemFolder.h"
#include "audio/Mixer.h"
#include "audio/MixerAudio.h"
#include "audio/SilentOutput.h"
#include "audio/StreamSource.h"

namespace orvalis::testing {
namespace {

using audio::AudioOutput;
using audio::MixerAudio;
using namespace std::chrono_literals;

// Drains the queue as the UI thread would until at least `count` notices came, and returns
// all that came. A UI thread held up by a busy machine finds several passes at once, so
// there may be more; fewer only when the mixer is stuck.
std::vector<Notice> WaitForNotices(NoticeQueue& queue, size_t count) {
  std::vector<Notice> got;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
    for (const Notice& n : Drain(queue))
      got.push_back(n);
    std::this_thread::sleep_for(5ms);
  }
  return got;
}

TEST(AudioLive, PlaysOnADeviceOrOnTheSilentOutput) {
  struct Case {
    const char* driver;
    int device;
    bool onDevice;
  };
  const Case cases[] = {
      {"dummy", -1, true},          // the default device
      {"dummy", 9999, false},       // a device that cannot be opened
      {"no-such-driver", -1, false} // a machine without sound
  };
  StemFolder folder;
  const std::string path = folder.AddFile("ramp.wav");
  WriteRamp(path, 2205);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver);
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    NoticeQueue notices;
    MixerAudio audio(AudioOutput::Device);
    EXPECT_TRUE(audio.Init(c.device, 44100, notices));
    EXPECT_EQ(audio.OnDevice(), c.onDevice);
    const StreamHandle stream = audio.StreamCreateFile(path);
    ASSERT_NE(stream, 0u);
    audio.ChannelSetEndNotice(stream, NoticeKind::LoopPass);
    audio.ChannelSetLoop(stream, true);
    audio.ChannelPlay(stream, true);
    const std::vector<Notice> got = WaitForNotices(notices, 3);
    ASSERT_GE(got.size(), 3u);
    for (const Notice& n : got) {
      EXPECT_EQ(n.stream, stream);
      EXPECT_EQ(n.kind, NoticeKind::LoopPass);
    }
    audio.Free();
  }
  unsetenv("SDL_AUDIODRIVER");
}

// The UI thread issues every kind of call and drains notices while the device thread mixes
// and the decoder thread reads; run under ThreadSanitizer.
TEST(AudioLive, ThreadsStayApartUnderLoad) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  StemFolder folder;
  std::vector<std::string> paths;
  // The short files play from memory, the longest through the decoder thread's ring.
  for (const int64_t frames : {441, 2205, 9000, 44100, 200000}) {
    paths.push_back(folder.AddFile("ramp" + std::to_string(frames) + ".wav"));
    WriteRamp(paths.back(), frames);
  }
  NoticeQueue notices;
  MixerAudio audio(AudioOutput::Device);
  audio.Init(-1, 44100, notices);
  std::mt19937 random(7);
  std::set<StreamHandle> created;
  std::vector<StreamHandle> live;
  size_t noticed = 0;
  // At least 1.5 s of calls, and on until a notice came: a device thread that a busy
  // machine holds up may not have mixed a pass by then.
  const auto start = std::chrono::steady_clock::now();
  const auto busy = [&] {
    const auto now = std::chrono::steady_clock::now();
    return now < start + 1500ms || (noticed == 0 && now < start + kPatience);
  };
  while (busy()) {
    if (live.size() < 24) {
      const StreamHandle stream = audio.StreamCreateFile(paths[random() % paths.size()]);
      ASSERT_NE(stream, 0u);
      created.insert(stream);
      live.push_back(stream);
      audio.ChannelSetEndNotice(stream, NoticeKind::LoopPass);
      audio.ChannelSetLoop(stream, random() % 2 == 0);
      audio.ChannelSetVolume(stream, 0.0f);
      audio.ChannelSlideVolume(stream, 0.5f, 200);
      audio.ChannelPlay(stream, true);
    }
    const size_t pick = random() % live.size();
    const StreamHandle stream = live[pick];
    switch (random() % 6) {
    case 0:
      audio.ChannelPause(stream);
      break;
    case 1:
      audio.ChannelPlay(stream, random() % 2 == 0);
      break;
    case 2:
      if (audio.ChannelIsSliding(stream))
        audio.ChannelSetVolume(stream, audio.ChannelGetVolume(stream));
      audio.ChannelSlideVolume(stream, 0.0f, 100);
      break;
    case 3:
      audio.SetGlobalStreamVolume(static_cast<uint32_t>(random() % 10001));
      break;
    default:
      audio.StreamFree(stream);
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(pick));
      break;
    }
    for (const Notice& n : Drain(notices)) {
      EXPECT_TRUE(created.count(n.stream)) << n.stream;
      ++noticed;
    }
    std::this_thread::sleep_for(2ms);
  }
  audio.Free();
  EXPECT_GT(noticed, 0u);
  unsetenv("SDL_AUDIODRIVER");
}

} // namespace
} // namespace orvalis::testing

namespace orvalis::testing {
namespace {

// Opening the device leaves SIGTERM and SIGINT to end the program, as before.
TEST(AudioLive, TheDeviceLeavesTheTerminationSignalsAlone) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  NoticeQueue notices;
  audio::MixerAudio audio(audio::AudioOutput::Device);
  audio.Init(-1, 44100, notices);
  for (int signal : {SIGTERM, SIGINT}) {
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL) << signal;
  }
  audio.Free();
  unsetenv("SDL_AUDIODRIVER");
}

} // namespace
} // namespace orvalis::testing

namespace orvalis::testing {
namespace {

// Where the driver SDL settled on finds no device (ALSA without a sound card here), a later
// retry starts SDL's audio afresh and so finds the driver that works now; the sound system
// prints nothing on stderr meanwhile.
TEST(AudioLive, RetriesChooseTheDriverAfreshAndStayQuiet) {
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  StemFolder folder;
  const std::string path = folder.AddFile("long.wav");
  WriteRamp(path, 10 * 44100);
  ::testing::internal::CaptureStderr();
  NoticeQueue notices;
  MixerAudio audio(AudioOutput::Device);
  audio.Init(-1, 44100, notices);
  const bool onAlsa = audio.OnDevice();
  // No stream is open yet, so the library's threads leave SDL (and the environment) alone;
  // the first stream sets the retries going.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const StreamHandle stream = audio.StreamCreateFile(path);
  audio.ChannelPlay(stream, true);
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!audio.OnDevice() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(audio.OnDevice()) << (onAlsa ? "on ALSA" : "the retry kept the old driver");
  audio.Free();
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed.find("ALSA"), std::string::npos) << printed;
  unsetenv("SDL_AUDIODRIVER");
}

// A window learns of the device coming and going without asking: the watch is called on each
// change, and OnDevice already reads the new value when it is.
TEST(AudioLive, SaysWhenTheDeviceComes) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  StemFolder folder;
  const std::string path = folder.AddFile("long.wav");
  WriteRamp(path, 10 * 44100);
  NoticeQueue notices;
  MixerAudio audio(AudioOutput::Device);
  std::mutex mutex;
  std::condition_variable told;
  std::vector<bool> seen; // OnDevice at each call
  audio.WatchDevice([&] {
    std::lock_guard lock(mutex);
    seen.push_back(audio.OnDevice());
    told.notify_all();
  });
  audio.Init(-1, 44100, notices);
  EXPECT_FALSE(audio.OnDevice());
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const StreamHandle stream = audio.StreamCreateFile(path);
  audio.ChannelPlay(stream, true);
  {
    std::unique_lock lock(mutex);
    // The retry comes a few seconds after the first stream.
    told.wait_for(lock, kPatience, [&] { return !seen.empty(); });
    EXPECT_EQ(seen, std::vector<bool>{true}); // the one change: the device came
  }
  audio.Free();
  unsetenv("SDL_AUDIODRIVER");
}

// In real time a stream whose read-ahead runs dry plays silence for what is missing and,
// when the data comes, goes on where the clock says: the frames it missed are skipped.
TEST(AudioLive, ADryStreamKeepsToTheClock) {
  StemFolder folder;
  const std::string path = folder.AddFile("long.wav");
  WriteRamp(path, 10 * 44100);
  std::unique_ptr<audio::StreamSource> source = audio::StreamSource::Open(path, false);
  ASSERT_TRUE(source);
  audio::Mixer mixer(false); // as on a device; here nothing refills the read-ahead meanwhile
  audio::Command attach;
  attach.op = audio::Command::Op::Attach;
  attach.source = source.get();
  attach.handle = 1;
  audio::Command play;
  play.op = audio::Command::Op::Play;
  ASSERT_TRUE(mixer.Post(attach) && mixer.Post(play));
  constexpr uint32_t kDry = audio::StreamSource::kRingFrames + 5000;
  std::vector<float> out(size_t{kDry} * 2);
  mixer.Mix(out.data(), kDry);
  EXPECT_EQ(out[size_t{kDry} * 2 - 2], 0.0f); // silence once the read-ahead is used up
  EXPECT_GT(mixer.Underruns(), 0u);
  source->Fill(); // the decoder comes late
  std::vector<float> next(2 * 100);
  mixer.Mix(next.data(), 100);
  for (uint32_t i = 0; i < 100; ++i)
    ASSERT_EQ(next[2 * i], RampSample(kDry + i)) << i;
}

// When the silent output takes over from a lost device it first catches up the time since
// the device last mixed, so the streams are where the clock says when sound returns.
TEST(AudioLive, TheSilentOutputCatchesUpFromTheLastMixedMoment) {
  StemFolder folder;
  const std::string path = folder.AddFile("tenth.wav");
  WriteRamp(path, 4410);
  std::unique_ptr<audio::StreamSource> source = audio::StreamSource::Open(path, false);
  ASSERT_TRUE(source);
  NoticeQueue notices;
  audio::Mixer mixer(false);
  mixer.SetNotices(&notices);
  for (const audio::Command::Op op : {audio::Command::Op::Attach, audio::Command::Op::SetLoop,
                                      audio::Command::Op::SetNotice, audio::Command::Op::Play}) {
    audio::Command command;
    command.op = op;
    command.source = source.get();
    command.handle = 1;
    command.flag = true;
    command.kind = NoticeKind::LoopPass;
    ASSERT_TRUE(mixer.Post(command));
  }
  audio::SilentOutput silent(mixer);
  // The first block the output mixes holds 0.6 s of passes of 0.1 s. Waiting for them rather
  // than for a time keeps a thread that starts late from stopping before it mixed at all.
  silent.Start(std::chrono::steady_clock::now() - 600ms);
  const std::vector<Notice> got = WaitForNotices(notices, 6);
  silent.Stop();
  EXPECT_GE(got.size(), 6u);
}

} // namespace
} // namespace orvalis::testing
