#pragma once

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "LogQueries.h"
#include "RandomDraws.h"
#include "TrackHarness.h"

namespace orvalis::testing {

inline bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The events of one kind whose first field begins with `prefix`.
inline std::vector<LoggedEvent> EventsOf(const std::vector<LoggedEvent>& events,
                                         const std::string& kind, const std::string& prefix = "") {
  std::vector<LoggedEvent> out;
  for (const LoggedEvent& e : events)
    if (e.kind == kind && (prefix.empty() || (!e.fields.empty() && StartsWith(e.Name(), prefix))))
      out.push_back(e);
  return out;
}

// The frames of the section switches that entered `phase`.
inline std::vector<int64_t> SwitchFrames(const std::vector<LoggedEvent>& events, int phase) {
  std::vector<int64_t> out;
  for (const LoggedEvent& e : EventsOf(events, "section"))
    if (e.Name() == std::to_string(phase))
      out.push_back(e.frame);
  return out;
}

// The span from a voice's start to its release (or to `end` while it still sounds).
struct Sounding {
  std::string name;
  int64_t from = 0;
  int64_t to = 0;
};

inline std::vector<Sounding> Soundings(const std::vector<LoggedEvent>& events,
                                       const std::string& prefix, int64_t end) {
  std::vector<Sounding> out;
  for (size_t i = 0; i < events.size(); ++i) {
    const LoggedEvent& e = events[i];
    if (e.kind != "start" || !StartsWith(e.Name(), prefix))
      continue;
    Sounding s{e.Name(), e.frame, end};
    for (size_t j = i + 1; j < events.size(); ++j) {
      if (events[j].kind == "release" && events[j].Name() == e.Name()) {
        s.to = events[j].frame;
        break;
      }
    }
    out.push_back(s);
  }
  return out;
}

// True when some voice of `spans` sounds at `frame` (started before it, not yet released).
inline bool SoundsAt(const std::vector<Sounding>& spans, int64_t frame) {
  for (const Sounding& s : spans)
    if (s.from < frame && frame < s.to)
      return true;
  return false;
}

// The names in a module's stem table that begin with `prefix`, in table order.
inline std::vector<std::string> StemNames(const ScriptModule& module, const std::string& prefix) {
  std::vector<std::string> names;
  for (const Stem& stem : module.Stems())
    if (StartsWith(stem.name, prefix))
      names.emplace_back(stem.name);
  return names;
}

// The slot a module keeps for the stem `name`.
inline const StemSlot& SlotNamed(const ScriptModule& module, const std::string& name) {
  const auto stems = module.Stems();
  for (size_t i = 0; i < stems.size(); ++i)
    if (name == stems[i].name)
      return module.Slots()[i];
  throw std::logic_error("no stem " + name);
}

// The slot some module keeps for the stem `name`.
inline const StemSlot& SlotNamed(TrackHarness& h, const std::string& name) {
  for (const auto& module : h.tracks.Modules())
    for (const Stem& stem : module->Stems())
      if (name == stem.name)
        return SlotNamed(*module, name);
  throw std::logic_error("no stem " + name);
}

// The name of a live voice whose slot no longer holds it (nor its loop-pass mark), or
// empty when every voice owns its slot.
inline std::string VoiceWithoutItsSlot(const TrackHarness& h) {
  for (const auto& voice : h.engine.ActiveVoices)
    if (voice->SlotRef->Voice() != voice.get() && !voice->SlotRef->IsLoopPassed())
      return voice->Name();
  return {};
}

// Runs `frames` frames one at a time; seeds[k] is RandomSeed as frame k begins, and
// after(frame) runs once each frame has ended.
template <typename After>
void RunRecording(TrackHarness& h, int64_t frames, std::vector<uint32_t>& seeds, After after) {
  for (int64_t i = 0; i < frames; ++i) {
    seeds.resize(static_cast<size_t>(h.frame) + 2);
    seeds[static_cast<size_t>(h.frame) + 1] = h.engine.RandomSeed;
    h.RunFrames(1);
    after(h.frame);
  }
}

constexpr int64_t kFramesPerSecond = 60;
constexpr int64_t kFirstCall = 60; // Play with no voices waits one second
constexpr int64_t kSection = 720 * kFramesPerSecond;
constexpr int64_t kInterlude = 200 * kFramesPerSecond;
// Frames a picker delay of `ticks` takes, from the call that drew it (TickDelta is 1 on
// every other frame at 60 frames a second).
constexpr int64_t kFramesPerTick = 2;

} // namespace orvalis::testing
