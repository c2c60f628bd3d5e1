#pragma once

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "TrackHarness.h"
#include "player/EventLog.h"

namespace orvalis::testing {

// One line of the event log: its frame, its kind (start, release, play, ...) and the field
// after the kind (a stem name, a row, a caption), if any.
struct LoggedEvent {
  int64_t frame = 0;
  std::string kind;
  std::string subject;
};

inline std::vector<LoggedEvent> ParseLog(const EventLog& log) {
  std::vector<LoggedEvent> events;
  for (const std::string& line : log.Lines()) {
    std::istringstream fields(line);
    LoggedEvent e;
    std::string frame;
    std::getline(fields, frame, '\t');
    std::getline(fields, e.kind, '\t');
    std::getline(fields, e.subject, '\t');
    e.frame = std::stoll(frame);
    events.push_back(e);
  }
  return events;
}

// The frames of every event of a kind about one subject, in order.
inline std::vector<int64_t> FramesOf(const EventLog& log, const std::string& kind,
                                     const std::string& subject) {
  std::vector<int64_t> frames;
  for (const LoggedEvent& e : ParseLog(log))
    if (e.kind == kind && e.subject == subject)
      frames.push_back(e.frame);
  return frames;
}

// The subjects of every event of a kind, in order.
inline std::vector<std::string> SubjectsOf(const EventLog& log, const std::string& kind) {
  std::vector<std::string> subjects;
  for (const LoggedEvent& e : ParseLog(log))
    if (e.kind == kind)
      subjects.push_back(e.subject);
  return subjects;
}

// The one module of type T in the harness's track table.
template <typename T> T& ModuleOf(TrackHarness& h) {
  for (const auto& module : h.tracks.Modules())
    if (auto* found = dynamic_cast<T*>(module.get()))
      return *found;
  throw std::logic_error("module not in the track table");
}

} // namespace orvalis::testing
