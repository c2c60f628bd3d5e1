#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LogQueries.h"
#include "TrackHarness.h"

namespace orvalis::testing {

// The frames at which a section switch happened.
inline std::vector<int64_t> SectionFrames(const TrackHarness& h) {
  std::vector<int64_t> frames;
  for (const LoggedEvent& line : ParseEvents(h))
    if (line.kind == "section")
      frames.push_back(line.frame);
  return frames;
}

// The frames at which stem `name` started.
inline std::vector<int64_t> StartFrames(const TrackHarness& h, const std::string& name) {
  std::vector<int64_t> frames;
  for (const LoggedEvent& line : ParseEvents(h))
    if (line.kind == "start" && line.Subject() == name)
      frames.push_back(line.frame);
  return frames;
}

// The frame of the first "play ROW" after frame `after`; -1 when there is none.
inline int64_t PlayFrame(const TrackHarness& h, int32_t row, int64_t after) {
  for (const LoggedEvent& line : ParseEvents(h))
    if (line.frame > after && line.kind == "play" && line.Subject() == std::to_string(row))
      return line.frame;
  return -1;
}

// The last frame before `before` at which a voice was released.
inline int64_t LastReleaseBefore(const TrackHarness& h, int64_t before) {
  int64_t last = -1;
  for (const LoggedEvent& line : ParseEvents(h))
    if (line.frame < before && line.kind == "release")
      last = line.frame;
  return last;
}

// Checks a stem group against its picker's promise: no stem of the group starts while
// another one still sounds, and inside a section each stem starts minDelay .. maxDelay
// ticks after the group fell silent (at two frames a tick, give or take a frame, while
// other voices sound). Returns the names of the group's stems in the order they started.
inline std::vector<std::string> CheckGroup(const TrackHarness& h,
                                           const std::vector<std::string>& names, uint16_t minDelay,
                                           uint16_t maxDelay) {
  auto inGroup = [&](const std::string& name) {
    for (const std::string& n : names)
      if (n == name)
        return true;
    return false;
  };
  std::vector<std::string> order;
  int sounding = 0;
  int64_t silentSince = -1; // frame the group fell silent in the present section
  for (const LoggedEvent& line : ParseEvents(h)) {
    const std::string& kind = line.kind;
    if (kind == "section") {
      silentSince = -1;
      continue;
    }
    if ((kind != "start" && kind != "release" && kind != "missing") || !inGroup(line.Subject()))
      continue;
    if (kind == "start") {
      EXPECT_EQ(sounding, 0) << "frame " << line.frame << ": " << line.Subject()
                             << " starts while its group sounds";
      if (silentSince >= 0) {
        const int64_t gap = line.frame - silentSince;
        EXPECT_GE(gap, 2 * int64_t{minDelay} - 1)
            << "frame " << line.frame << " " << line.Subject();
        EXPECT_LE(gap, 2 * int64_t{maxDelay} + 1)
            << "frame " << line.frame << " " << line.Subject();
      }
      order.push_back(line.Subject());
      ++sounding;
    } else if (kind == "release") {
      --sounding;
      if (sounding == 0)
        silentSince = line.frame;
    } else {
      silentSince = line.frame; // a missing stem gives its slot back at once
    }
  }
  return order;
}

// The lines of the log whose text contains one of `texts`, as "FRAME\tFIELDS...".
inline std::vector<std::string> LinesWithAny(const TrackHarness& h,
                                             const std::vector<std::string>& texts) {
  std::vector<std::string> found;
  for (const std::string& line : h.events.Lines())
    for (const std::string& text : texts)
      if (line.find(text) != std::string::npos) {
        found.push_back(line);
        break;
      }
  return found;
}

} // namespace orvalis::testing
