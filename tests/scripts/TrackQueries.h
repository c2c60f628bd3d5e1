#pragma once

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "LogQueries.h"
#include "TrackHarness.h"
#include "player/EventLog.h"

namespace orvalis::testing {

// The frames of every event of a kind about one subject, in order.
inline std::vector<int64_t> FramesOf(const EventLog& log, const std::string& kind,
                                     const std::string& subject) {
  std::vector<int64_t> frames;
  for (const LoggedEvent& e : ParseLog(log))
    if (e.kind == kind && e.Subject() == subject)
      frames.push_back(e.frame);
  return frames;
}

// The subjects of every event of a kind, in order.
inline std::vector<std::string> SubjectsOf(const EventLog& log, const std::string& kind) {
  std::vector<std::string> subjects;
  for (const LoggedEvent& e : ParseLog(log))
    if (e.kind == kind)
      subjects.push_back(e.Subject());
  return subjects;
}

} // namespace orvalis::testing
