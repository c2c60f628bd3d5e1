#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "LogQueries.h"

// Voice lives and section spans of an MA track run, read from the parsed event log.
namespace orvalis::testing::ma {

constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

// A voice from its start line to its release line (kNever while it still sounds).
struct Life {
  std::string name;
  int64_t start = 0;
  int64_t end = kNever;
  std::vector<std::string> args; // once VOL, or loop VOL FADEIN HOLD FADEOUT
  bool SoundsAt(int64_t frame) const { return start <= frame && frame < end; }
};

inline std::vector<Life> Lives(const std::vector<LoggedEvent>& events) {
  std::vector<Life> lives;
  std::map<std::string, size_t> open;
  for (const LoggedEvent& e : events) {
    if (e.kind == "start") {
      open[e.Name()] = lives.size();
      lives.push_back({e.Name(), e.frame, kNever, {e.fields.begin() + 1, e.fields.end()}});
    } else if (e.kind == "release") {
      auto it = open.find(e.Name());
      if (it == open.end())
        continue;
      lives[it->second].end = e.frame;
      open.erase(it);
    }
  }
  return lives;
}

inline std::vector<Life> LivesOf(const std::vector<Life>& lives, const std::string& prefix) {
  std::vector<Life> found;
  for (const Life& l : lives)
    if (l.name.rfind(prefix, 0) == 0)
      found.push_back(l);
  return found;
}

// The life of `name` that sounds at `frame`, or null.
inline const Life* SoundingAt(const std::vector<Life>& lives, const std::string& name,
                              int64_t frame) {
  for (const Life& l : lives)
    if (l.name == name && l.SoundsAt(frame))
      return &l;
  return nullptr;
}

// A section (phase 0) or interlude (phase 1) from its switch line to the next switch, Play
// or Stop.
struct Span {
  int phase = 0;
  int64_t begin = 0;
  int64_t end = kNever;
  int countdown = 0;
  bool Holds(int64_t frame) const { return begin <= frame && frame < end; }
};

inline std::vector<Span> Spans(const std::vector<LoggedEvent>& events) {
  std::vector<Span> spans;
  for (const LoggedEvent& e : events) {
    const bool ends = e.kind == "section" || e.kind == "play" || e.kind == "stop";
    if (ends && !spans.empty() && spans.back().end == kNever)
      spans.back().end = e.frame;
    if (e.kind == "section")
      spans.push_back({std::stoi(e.Name()), e.frame, kNever, std::stoi(e.fields.at(1))});
  }
  return spans;
}

inline const Span* SpanAt(const std::vector<Span>& spans, int64_t frame) {
  for (const Span& s : spans)
    if (s.Holds(frame))
      return &s;
  return nullptr;
}

} // namespace orvalis::testing::ma
