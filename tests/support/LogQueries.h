/*
 * Turns the event log's lines into LoggedEvent values in log order, and finds a track module by
 * its dynamic type.
 */
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "LoggedEvent.h"
#include "TrackHarness.h"

namespace orvalis::testing {

inline std::vector<LoggedEvent> ParseLog(const EventLog& log) {
  std::vector<LoggedEvent> out;
  // A line with fewer than two fields makes ToEvent throw std::out_of_range, so a malformed line
  // is not skipped.
  for (const std::string& line : log.Lines())
    out.push_back(ToEvent(SplitTabs(line)));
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
