#pragma once

#include <cstdint>
#include <string>

namespace orvalis {

// Observer of what the engine and the player do, in the order they do it. Every hook does
// nothing by default; the render tool writes its event log from these.
class EventSink {
public:
  virtual ~EventSink() = default;

  virtual void VoiceStartedOnce(const std::string& name, uint16_t volume) {
    (void)name;
    (void)volume;
  }
  virtual void VoiceStartedLooped(const std::string& name, uint16_t volume, uint16_t fadeIn,
                                  uint16_t hold, uint16_t fadeOut) {
    (void)name;
    (void)volume;
    (void)fadeIn;
    (void)hold;
    (void)fadeOut;
  }
  virtual void VoiceMissing(const std::string& name) { (void)name; }
  // The stem's file exists but holds no sound the audio library can play.
  virtual void VoiceUnplayable(const std::string& name) { (void)name; }
  virtual void VoiceFade(const std::string& name, uint16_t ticks) {
    (void)name;
    (void)ticks;
  }
  virtual void VoiceReleased(const std::string& name) { (void)name; }

  virtual void SectionSwitched(uint16_t phase, uint16_t countdown) {
    (void)phase;
    (void)countdown;
  }
  virtual void Played(int32_t row) { (void)row; }
  virtual void Stopped() {}
  virtual void CaptionChanged(const std::string& text) { (void)text; }
  virtual void Paused() {}
  virtual void Resumed() {}
  virtual void AutoAdvanceSet(uint8_t value) { (void)value; }
  virtual void VolumeChanged(int32_t position) { (void)position; }
};

} // namespace orvalis
