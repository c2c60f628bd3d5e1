#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/WindowOperations.h"

namespace orvalis::testing {

// Window state for engine and script tests: it holds what the real window would, records
// each operation in `log`, and runs an optional hook for an advance or a Stop press.
class RecordingWindow final : public WindowOperations {
public:
  RecordingWindow();

  int32_t CurrentTrack() const override { return currentTrack; }
  void SetCurrentTrack(int32_t row) override;
  uint8_t AdvancePending() const override { return advancePending; }
  void SetAdvancePending(uint8_t pending) override { advancePending = pending; }
  std::string TrackName(int32_t row) const override;
  std::string NowPlayingText() const override { return nowPlaying; }
  void SetNowPlayingText(const std::string& text) override;
  void SelectRow(int32_t row) override;
  void Repaint() override;
  void AdvanceToNextTrack() override;
  void PressStop() override;

  int32_t currentTrack = -1;
  uint8_t advancePending = 0;
  int32_t selectedRow = -1;
  std::string nowPlaying;
  std::vector<std::string> names; // 27 rows, "row0" .. "row26" unless a test sets them
  std::vector<std::string> log;
  std::function<void()> onAdvance;
  std::function<void()> onStop;
};

} // namespace orvalis::testing
