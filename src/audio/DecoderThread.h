#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/StreamSource.h"

namespace orvalis::audio {

// The one thread that keeps the read-ahead of every open stream filled, so that mixing
// never waits for a file. It looks at every stream every few milliseconds.
class DecoderThread {
public:
  DecoderThread();
  ~DecoderThread();
  DecoderThread(const DecoderThread&) = delete;
  DecoderThread& operator=(const DecoderThread&) = delete;

  void Add(std::shared_ptr<StreamSource> source);
  void Remove(const StreamSource* source);
  // Closes a source no other thread reads any more, on this thread, as all file access.
  void Dispose(std::shared_ptr<StreamSource> source);

private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::vector<std::shared_ptr<StreamSource>> sources_;
  std::vector<std::shared_ptr<StreamSource>> disposed_;
  std::thread thread_;
};

} // namespace orvalis::audio
