/*
 * Renders a track into a sound file on a thread that the job's constructor starts. Work builds the
 * output target, the tags and the run settings from the request, then lets Run fill the sound
 * file. The job's owner follows and stops it through the atomics cancel_, done_ and finished_, and
 * reads error_ under the mutex.
 */
#include "Export.h"

#include <chrono>
#include <cstdio>
#include <exception>

#include "Run.h"
#include "engine/Clock.h"
#include "platform/OutputFile.h"

namespace orvalis::render {

namespace {

// Hours are not padded: 3725 seconds give "1:02:05".
std::string ClockText(int64_t seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

} // namespace

uint32_t NewPerformanceNumber() {
  const auto now = std::chrono::system_clock::now().time_since_epoch().count();
  // The product wraps at 64 bits; the shift and the cast keep its bits 16 to 47.
  return static_cast<uint32_t>(static_cast<uint64_t>(now) * 2654435761u >> 16);
}

SoundTags ExportTags(const ExportRequest& request) {
  std::string comment = ClockText(request.seconds);
  comment += request.fadeSeconds > 0
                 ? ", fading out over the last " + std::to_string(request.fadeSeconds) + " s"
                 : "";
  if (request.autoAdvance)
    comment += ", advancing to the next track";
  comment += "; performance " + std::to_string(request.seed);
  return {request.trackName, "Myst III: Exile", std::to_string(request.row + 1), comment};
}

ExportJob::ExportJob(ExportRequest request)
    : request_(std::move(request)), frames_(request_.seconds * 60), thread_([this] { Work(); }) {}

ExportJob::~ExportJob() {
  // Without the cancel, the join would wait for the rest of the export.
  Cancel();
  thread_.join();
}

double ExportJob::Fraction() const {
  return frames_ > 0 ? static_cast<double>(done_.load()) / static_cast<double>(frames_) : 1.0;
}

std::string ExportJob::Error() const {
  const std::lock_guard lock(mutex_);
  return error_;
}

void ExportJob::Work() {
  try {
    OutputTarget target = ResolveOutput(request_.file);
    target.stop = &cancel_;
    Encoding encoding;
    encoding.quality = request_.quality;
    encoding.tags = ExportTags(request_);
    SoundFile sound(target, frames_ * kSamplesPerFrame, encoding);
    RunSettings settings;
    settings.row = request_.row;
    settings.dataFolder = request_.dataFolder;
    settings.seconds = request_.seconds;
    settings.autoAdvance = request_.autoAdvance;
    settings.fadeSeconds = request_.fadeSeconds;
    settings.seed = request_.seed;
    Run(settings, {&sound, nullptr, nullptr}, cancel_,
        [this](int64_t frame, int64_t) { done_.store(frame + 1); });
    // Passed over when anything above throws, so an export that failed midway is not committed.
    sound.Commit();
  } catch (const std::exception& e) {
    const std::lock_guard lock(mutex_);
    error_ = e.what();
  }
  // Set last on both paths, so that a caller who sees Finished() finds the error already stored.
  finished_.store(true);
}

} // namespace orvalis::render
