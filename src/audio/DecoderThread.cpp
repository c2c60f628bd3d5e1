#include "audio/DecoderThread.h"

#include <algorithm>
#include <chrono>

namespace orvalis::audio {

namespace {

// Idle pause between rounds: short against the read-ahead, so a ring never runs low; a
// restart waits at most this long for its first data.
constexpr auto kIdlePause = std::chrono::milliseconds(50);

} // namespace

DecoderThread::DecoderThread() : thread_([this] { Run(); }) {}

DecoderThread::~DecoderThread() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void DecoderThread::Add(std::shared_ptr<StreamSource> source) {
  {
    std::lock_guard lock(mutex_);
    sources_.push_back(std::move(source));
  }
  wake_.notify_all();
}

void DecoderThread::Remove(const StreamSource* source) {
  std::lock_guard lock(mutex_);
  std::erase_if(sources_, [source](const auto& s) { return s.get() == source; });
}

void DecoderThread::Dispose(std::shared_ptr<StreamSource> source) {
  std::lock_guard lock(mutex_);
  disposed_.push_back(std::move(source));
}

void DecoderThread::Run() {
  std::vector<std::shared_ptr<StreamSource>> round;
  std::vector<std::shared_ptr<StreamSource>> disposed;
  std::unique_lock lock(mutex_);
  while (!stop_) {
    round = sources_;
    disposed.swap(disposed_);
    lock.unlock();
    disposed.clear();
    bool wrote = false;
    for (const auto& source : round)
      wrote = source->Fill() || wrote;
    round.clear();
    lock.lock();
    if (!wrote)
      wake_.wait_for(lock, kIdlePause, [this] { return stop_; });
  }
}

} // namespace orvalis::audio
