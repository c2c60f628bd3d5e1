/*
 * Callers edit the shared lists under the mutex, then ring the bell. Run takes the lists over in
 * one short lock and closes, frees and fills outside it. Then it sleeps until the next ring.
 */
#include "audio/DecoderThread.h"

#include <algorithm>

namespace orvalis::audio {

DecoderThread::DecoderThread() : thread_([this] { Run(); }) {}

DecoderThread::~DecoderThread() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  bell_.Ring();
  thread_.join();
}

void DecoderThread::Add(std::shared_ptr<StreamSource> source) {
  source->SetProducer(&bell_);
  {
    std::lock_guard lock(mutex_);
    sources_.push_back(std::move(source));
  }
  bell_.Ring();
}

void DecoderThread::Remove(const std::shared_ptr<StreamSource>& source) {
  {
    std::lock_guard lock(mutex_);
    if (std::erase(sources_, source) == 0)
      return;
    removed_.push_back(source);
  }
  bell_.Ring();
}

void DecoderThread::Dispose(std::shared_ptr<StreamSource> source) {
  {
    std::lock_guard lock(mutex_);
    disposed_.push_back(std::move(source));
  }
  bell_.Ring();
}

void DecoderThread::Run() {
  std::vector<std::shared_ptr<StreamSource>> round;
  std::vector<std::shared_ptr<StreamSource>> removed;
  std::vector<std::shared_ptr<StreamSource>> disposed;
  for (;;) {
    // Read before the lists: a ring after this point makes WaitPast return at once, so no change
    // is slept through.
    const uint32_t seen = bell_.Rings();
    {
      std::lock_guard lock(mutex_);
      if (stop_)
        return;
      // A copy, so a source removed meanwhile stays alive and may be filled once more before its
      // file is closed.
      round = sources_;
      removed.swap(removed_);
      disposed.swap(disposed_);
    }
    // Filling happens on this thread only, so between rounds no file is in use.
    for (const auto& source : removed)
      source->CloseFile();
    removed.clear();
    disposed.clear();
    for (const auto& source : round)
      source->Fill();
    round.clear();
    bell_.WaitPast(seen);
  }
}

} // namespace orvalis::audio
