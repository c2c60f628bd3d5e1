/*
 * Turns engine and player events into lines of text kept in memory. Each handler passes an event
 * word and its arguments to one shared method, which puts the current frame in front and appends
 * the line. The frame is the one last set, or 0 before that, so it must be set before its events
 * arrive.
 */
#include "player/EventLog.h"

namespace orvalis {

void EventLog::Add(const std::vector<std::string>& fields) {
  // In frame 12, Played(3) gives 12, play and 3 with tabs between them.
  std::string line = std::to_string(frame_);
  for (const std::string& field : fields)
    line += "\t" + field;
  lines_.push_back(std::move(line));
}

void EventLog::VoiceStartedOnce(const std::string& name, uint16_t volume) {
  Add({"start", name, "once", std::to_string(volume)});
}

void EventLog::VoiceStartedLooped(const std::string& name, uint16_t volume, uint16_t fadeIn,
                                  uint16_t hold, uint16_t fadeOut) {
  Add({"start", name, "loop", std::to_string(volume), std::to_string(fadeIn), std::to_string(hold),
       std::to_string(fadeOut)});
}

void EventLog::VoiceMissing(const std::string& name) {
  Add({"missing", name});
}

void EventLog::VoiceUnplayable(const std::string& name) {
  Add({"unplayable", name});
}

void EventLog::VoiceFade(const std::string& name, uint16_t ticks) {
  Add({"fade", name, std::to_string(ticks)});
}

void EventLog::VoiceReleased(const std::string& name) {
  Add({"release", name});
}

void EventLog::SectionSwitched(uint16_t phase, uint16_t countdown) {
  Add({"section", std::to_string(phase), std::to_string(countdown)});
}

void EventLog::Played(int32_t row) {
  Add({"play", std::to_string(row)});
}

void EventLog::Stopped() {
  Add({"stop"});
}

void EventLog::CaptionChanged(const std::string& text) {
  Add({"caption", text});
}

void EventLog::Paused() {
  Add({"pause"});
}

void EventLog::Resumed() {
  Add({"resume"});
}

void EventLog::AutoAdvanceSet(uint8_t value) {
  // to_string takes the uint8_t as an int, so 1 is written as a digit, not as a control character.
  Add({"autoadvance", std::to_string(value)});
}

void EventLog::VolumeChanged(int32_t position) {
  Add({"volume", std::to_string(position)});
}

} // namespace orvalis
