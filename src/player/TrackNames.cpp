#include "player/TrackNames.h"

#include "player/Player.h"
#include "scripts/TrackTable.h"

namespace orvalis {

namespace {

bool IsDefault(int32_t row, const std::string& name) {
  return name == DefaultTrackNames[static_cast<size_t>(row)];
}

} // namespace

void TrackNames::MouseDown(int32_t row) {
  player_.SelectRow(row);
  popupAllowed_ = player_.SelectedRow() >= 0;
}

void TrackNames::MenuPopup() {
  const int32_t row = player_.SelectedRow();
  if (row < 0)
    return;
  restoreVisible_ = !IsDefault(row, player_.TrackName(row));
}

std::optional<std::string> TrackNames::RenameStart() const {
  const int32_t row = player_.SelectedRow();
  if (row < 0)
    return std::nullopt;
  return player_.TrackName(row);
}

void TrackNames::SetName(int32_t row, const std::string& name) {
  const std::string previous = player_.TrackName(row);
  const bool shown = row == player_.CurrentTrack() && player_.StopEnabled();
  if (shown)
    player_.SetNowPlayingText(name);
  player_.SetTrackName(row, name);
  lastHintIndex_ = -1;
  try {
    Save();
  } catch (...) {
    if (shown)
      player_.SetNowPlayingText(previous);
    player_.SetTrackName(row, previous);
    throw;
  }
}

void TrackNames::Save() {
  if (onChanged)
    onChanged();
  MarkSaved();
}

void TrackNames::MarkSaved() {
  savedNames_ = player_.TrackNames();
}

void TrackNames::SaveAtClose() {
  if (player_.TrackNames() != savedNames_)
    Save();
}

void TrackNames::Rename(const std::string& name) {
  const int32_t row = player_.SelectedRow();
  if (row >= 0)
    SetName(row, name);
}

void TrackNames::Restore() {
  const int32_t row = player_.SelectedRow();
  if (row >= 0)
    SetName(row, DefaultTrackNames[static_cast<size_t>(row)]);
}

std::optional<std::string> TrackNames::MouseMove(int32_t row) {
  if (row == lastHintIndex_ || row < 0 || row >= kTrackCount)
    return std::nullopt;
  lastHintIndex_ = row;
  const std::string name = player_.TrackName(row);
  return IsDefault(row, name) ? std::string()
                              : std::string(DefaultTrackNames[static_cast<size_t>(row)]);
}

} // namespace orvalis
