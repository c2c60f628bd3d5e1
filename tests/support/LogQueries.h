#pragma once

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "TrackHarness.h"

namespace orvalis::testing {

// One line of the event log, split at its tabs: frame, kind, then the kind's fields.
struct LoggedEvent {
  int64_t frame = 0;
  std::string kind;
  std::vector<std::string> fields;
  const std::string& Name() const { return fields.at(0); }
  // The first field (a stem name, a row, a caption), empty when there is none.
  std::string Subject() const { return fields.empty() ? std::string() : fields[0]; }
};

inline std::vector<LoggedEvent> ParseLog(const EventLog& log) {
  std::vector<LoggedEvent> out;
  for (const std::string& line : log.Lines()) {
    std::istringstream in(line);
    std::string field;
    LoggedEvent e;
    std::getline(in, field, '\t');
    e.frame = std::stoll(field);
    std::getline(in, e.kind, '\t');
    while (std::getline(in, field, '\t'))
      e.fields.push_back(field);
    out.push_back(std::move(e));
  }
  return out;
}

inline std::vector<LoggedEvent> ParseEvents(const TrackHarness& h) {
  return ParseLog(h.events);
}

// The one module of its type in the harness's track table.
template <typename Module> Module& ModuleOf(TrackHarness& h) {
  for (const auto& m : h.tracks.Modules())
    if (auto* module = dynamic_cast<Module*>(m.get()))
      return *module;
  throw std::logic_error("module not registered");
}

} // namespace orvalis::testing
