#pragma once

#include <cstdint>
#include <string>

namespace orvalis {

// The window state that EngineTick and the scripts read and change. The player owns that
// state and implements this; tests use a recording fake.
class WindowOperations {
public:
  virtual ~WindowOperations() = default;

  virtual int32_t CurrentTrack() const = 0; // -1 when no track plays
  virtual void SetCurrentTrack(int32_t row) = 0;

  virtual uint8_t AdvancePending() const = 0;
  virtual void SetAdvancePending(uint8_t pending) = 0;

  // The name the track list shows for a row (the user's name, or the default one).
  virtual std::string TrackName(int32_t row) const = 0;
  virtual std::string NowPlayingText() const = 0;
  virtual void SetNowPlayingText(const std::string& text) = 0;

  virtual void SelectRow(int32_t row) = 0;
  virtual void Repaint() = 0;
  virtual void AdvanceToNextTrack() = 0;
  virtual void PressStop() = 0;
};

} // namespace orvalis
