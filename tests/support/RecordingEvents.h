/*
 * Flattens each engine event into a space-separated line, a keyword first and then the name or
 * numbers, so tests can compare whole strings and check the order across kinds of event.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/EventSink.h"

namespace orvalis::testing {

// Writes every engine event as one line of `log`, in the order they come.
class RecordingEvents final : public EventSink {
public:
  void VoiceStartedOnce(const std::string& name, uint16_t volume) override {
    log.push_back("once " + name + " " + std::to_string(volume));
  }
  void VoiceStartedLooped(const std::string& name, uint16_t volume, uint16_t fadeIn, uint16_t hold,
                          uint16_t fadeOut) override {
    // The numbers follow the parameter order: volume 8000, fade-in 300, hold 1800 and fade-out 600
    // for a stem "pad" give "loop pad 8000 300 1800 600".
    log.push_back("loop " + name + " " + std::to_string(volume) + " " + std::to_string(fadeIn) +
                  " " + std::to_string(hold) + " " + std::to_string(fadeOut));
  }
  void VoiceMissing(const std::string& name) override { log.push_back("missing " + name); }
  void VoiceUnplayable(const std::string& name) override { log.push_back("unplayable " + name); }
  void VoiceFade(const std::string& name, uint16_t ticks) override {
    log.push_back("fade " + name + " " + std::to_string(ticks));
  }
  void VoiceReleased(const std::string& name) override { log.push_back("release " + name); }
  void SectionSwitched(uint16_t phase, uint16_t countdown) override {
    log.push_back("section " + std::to_string(phase) + " " + std::to_string(countdown));
  }

  // Nothing here empties the log, so it grows over the object's whole life.
  std::vector<std::string> log;
};

} // namespace orvalis::testing
