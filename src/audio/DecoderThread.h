#pragma once

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/Doorbell.h"
#include "audio/StreamSource.h"

namespace orvalis::audio {

// The one thread that keeps the read-ahead of every open stream filled, so that mixing
// never waits for a file. It sleeps until a stream has room for a refill, wants a restart,
// or the streams change.
class DecoderThread {
public:
  DecoderThread();
  ~DecoderThread();
  DecoderThread(const DecoderThread&) = delete;
  DecoderThread& operator=(const DecoderThread&) = delete;

  void Add(std::shared_ptr<StreamSource> source);
  // Stops filling the source and closes its file at once; the mixer may still read its
  // ring until Dispose.
  void Remove(const std::shared_ptr<StreamSource>& source);
  // Frees a source no other thread reads any more, on this thread.
  void Dispose(std::shared_ptr<StreamSource> source);
  // Looks at every stream again (a stream's loop flag changed).
  void Wake() { bell_.Ring(); }

private:
  void Run();

  Doorbell bell_;
  std::mutex mutex_;
  bool stop_ = false;
  std::vector<std::shared_ptr<StreamSource>> sources_;
  std::vector<std::shared_ptr<StreamSource>> removed_;
  std::vector<std::shared_ptr<StreamSource>> disposed_;
  std::thread thread_;
};

} // namespace orvalis::audio
