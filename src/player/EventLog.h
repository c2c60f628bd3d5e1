#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/EventSink.h"

namespace orvalis {

// Records every event of the engine and the player as one tab-separated line, the frame
// number first, in the order they happen:
//   k play ROW | k stop | k start NAME once VOL | k start NAME loop VOL FADEIN HOLD FADEOUT
//   k missing NAME | k unplayable NAME | k fade NAME TICKS | k release NAME
//   k section PHASE COUNTDOWN | k caption TEXT | k pause | k resume | k autoadvance 0|1
//   k volume POSITION
class EventLog final : public EventSink {
public:
  // The frame the following events belong to; the driver sets it before each frame.
  void SetFrame(int64_t frame) { frame_ = frame; }

  void VoiceStartedOnce(const std::string& name, uint16_t volume) override;
  void VoiceStartedLooped(const std::string& name, uint16_t volume, uint16_t fadeIn, uint16_t hold,
                          uint16_t fadeOut) override;
  void VoiceMissing(const std::string& name) override;
  void VoiceUnplayable(const std::string& name) override;
  void VoiceFade(const std::string& name, uint16_t ticks) override;
  void VoiceReleased(const std::string& name) override;
  void SectionSwitched(uint16_t phase, uint16_t countdown) override;
  void Played(int32_t row) override;
  void Stopped() override;
  void CaptionChanged(const std::string& text) override;
  void Paused() override;
  void Resumed() override;
  void AutoAdvanceSet(uint8_t value) override;
  void VolumeChanged(int32_t position) override;

  const std::vector<std::string>& Lines() const { return lines_; }
  void Clear() { lines_.clear(); }

private:
  void Add(const std::vector<std::string>& fields);

  int64_t frame_ = 0;
  std::vector<std::string> lines_;
};

} // namespace orvalis
