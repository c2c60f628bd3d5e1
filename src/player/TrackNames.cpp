/*
 * Applies renames and restores of the selected track to the player, passes them on for saving, and
 * decides what the menu and the tooltip show. Rename and Restore both go through SetName, which
 * changes the player first and then calls Save. Save hands the rows from RowsToWrite to onChanged
 * and, once that returns, MarkSaved takes the player's names as the new baseline. savedNames_ and
 * changed_ hold one entry per track and are replaced together.
 */
#include "player/TrackNames.h"

#include "player/Player.h"
#include "scripts/TrackTable.h"

namespace orvalis {

namespace {

bool IsDefault(int32_t row, const std::string& name) {
  return name == DefaultTrackNames[static_cast<size_t>(row)];
}

// How many bytes of a line break or other control character start at `at`: C0 (a CR LF
// pair counts as one line break), DEL, C1, and the Unicode line and paragraph separators
// (UTF-8 E2 80 A8 and A9); 0 for any other character.
size_t ControlBytes(std::string_view text, size_t at) {
  // Past the end of the text this gives 0, which no test of a second or third byte accepts, so a
  // multi-byte sequence cut short is not taken for a control character.
  const auto byte = [&](size_t i) {
    return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u;
  };
  // Tested before the single bytes, or the CR alone would match there and a CR LF pair would
  // become two spaces instead of one.
  if (byte(0) == '\r' && byte(1) == '\n')
    return 2;
  if (byte(0) < 0x20 || byte(0) == 0x7f)
    return 1;
  if (byte(0) == 0xc2 && byte(1) >= 0x80 && byte(1) <= 0x9f)
    return 2;
  if (byte(0) == 0xe2 && byte(1) == 0x80 && (byte(2) == 0xa8 || byte(2) == 0xa9))
    return 3;
  return 0;
}

} // namespace

std::string OneLineName(std::string_view text) {
  std::string name;
  name.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const size_t control = ControlBytes(text, at);
    name += control > 0 ? ' ' : text[at];
    at += control > 0 ? control : 1;
  }
  return name;
}

TrackNames::TrackNames(Player& player) : player_(player) {
  MarkSaved();
}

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
  // Forgets the hint's row, so that the next move over it prepares a tooltip that fits the new
  // name.
  lastHintIndex_ = -1;
  // Set even if the name equals the saved one, so that the row is written all the same.
  changed_[static_cast<size_t>(row)] = true;
  try {
    Save();
  } catch (...) {
    if (shown)
      player_.SetNowPlayingText(previous);
    player_.SetTrackName(row, previous);
    changed_[static_cast<size_t>(row)] = false;
    throw;
  }
}

std::vector<int32_t> TrackNames::RowsToWrite() const {
  const std::vector<std::string>& names = player_.TrackNames();
  std::vector<int32_t> rows;
  for (size_t row = 0; row < names.size(); ++row)
    if (changed_[row] || names[row] != savedNames_[row])
      rows.push_back(static_cast<int32_t>(row));
  return rows;
}

void TrackNames::Save() {
  if (onChanged)
    onChanged(RowsToWrite());
  // Not reached when onChanged throws: the baseline then stays as it was, which fits the name
  // SetName puts back.
  MarkSaved();
}

void TrackNames::MarkSaved() {
  savedNames_ = player_.TrackNames();
  changed_.assign(savedNames_.size(), false);
}

void TrackNames::SaveAtClose() {
  if (!RowsToWrite().empty())
    Save();
}

void TrackNames::Rename(const std::string& name) {
  const int32_t row = player_.SelectedRow();
  if (row >= 0)
    SetName(row, OneLineName(name));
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
