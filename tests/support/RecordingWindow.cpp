/*
 * Keeps the window state that the engine sets and logs each operation before any hook runs, so
 * whatever a hook logs comes after the operation that caused it.
 */
#include "RecordingWindow.h"

namespace orvalis::testing {

RecordingWindow::RecordingWindow() {
  for (int i = 0; i < 27; ++i)
    names.push_back("row" + std::to_string(i));
}

void RecordingWindow::SetCurrentTrack(int32_t row) {
  log.push_back("track " + std::to_string(row));
  currentTrack = row;
}

std::string RecordingWindow::TrackName(int32_t row) const {
  // Row -1, which currentTrack holds at first, and rows past the end give an empty name.
  if (row < 0 || static_cast<size_t>(row) >= names.size())
    return {};
  return names[static_cast<size_t>(row)];
}

void RecordingWindow::SetNowPlayingText(const std::string& text) {
  log.push_back("caption " + text);
  nowPlaying = text;
}

void RecordingWindow::SelectRow(int32_t row) {
  log.push_back("select " + std::to_string(row));
  selectedRow = row;
}

void RecordingWindow::Repaint() {
  log.push_back("repaint");
}

void RecordingWindow::AdvanceToNextTrack() {
  log.push_back("advance");
  // Without a hook, the call leaves only its log line; currentTrack does not move.
  if (onAdvance)
    onAdvance();
}

void RecordingWindow::PressStop() {
  log.push_back("stop");
  if (onStop)
    onStop();
}

} // namespace orvalis::testing
