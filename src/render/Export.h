#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "SoundFile.h"

namespace orvalis::render {

// What the windows' Export asks for: a track from its start into a sound file, with the
// file's tags.
struct ExportRequest {
  int32_t row = 0;
  std::string trackName; // as the list shows it: the title tag
  std::string dataFolder;
  int64_t seconds = 3600;
  bool autoAdvance = false;
  int64_t fadeSeconds = 10;
  uint32_t seed = 0;
  std::string file; // the format by its extension
  int quality = kDefaultQuality;
};

constexpr int64_t kShortestExport = 60;
constexpr int64_t kLongestExport = 24 * 3600;

// A new performance number, from the clock, so that each Export offers another.
[[nodiscard]] uint32_t NewPerformanceNumber();

// The tags of an exported file: title the track's shown name, album the game, track
// number the row + 1, and a comment with the length, the fade and the performance number.
SoundTags ExportTags(const ExportRequest& request);

// One export on a thread of its own, with its own engine and offline mixer: the live
// engine, its clock and its sound are never touched, so the music that plays goes on.
// The file is put in place only when it is complete; a cancel or a failure leaves none.
class ExportJob {
public:
  explicit ExportJob(ExportRequest request);
  // Cancels an export still running and waits for its thread.
  ~ExportJob();
  ExportJob(const ExportJob&) = delete;
  ExportJob& operator=(const ExportJob&) = delete;

  // Stops the export at its next frame; it then ends as cancelled, without a file.
  void Cancel() { cancel_.store(1); }
  // 0 .. 1 of the frames rendered.
  [[nodiscard]] double Fraction() const;
  [[nodiscard]] bool Finished() const { return finished_.load(); }
  // Once finished: empty when the file is in place, else what failed ("interrupted" once
  // cancelled).
  [[nodiscard]] std::string Error() const;
  [[nodiscard]] bool Cancelled() const { return cancel_.load() != 0; }
  [[nodiscard]] const ExportRequest& Request() const { return request_; }

private:
  void Work();

  ExportRequest request_;
  std::atomic<int> cancel_ = 0;
  std::atomic<int64_t> done_ = 0;
  int64_t frames_;
  std::atomic<bool> finished_ = false;
  mutable std::mutex mutex_;
  std::string error_;
  std::thread thread_; // last, so that it starts once the rest is set up
};

} // namespace orvalis::render
