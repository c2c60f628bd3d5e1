#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvalis {

class Player;

// A name as a rename gives it: each line break and other control character of `text`
// becomes a space, so that a name stays one line of the settings file and can neither make,
// change nor hide another key there.
std::string OneLineName(std::string_view text);

// The track list's popup menu, renaming and hints, as plain logic over the player's
// names. The window shows the menu, the input box and the tooltip as this decides.
class TrackNames {
public:
  // The player's names as they are now count as saved.
  explicit TrackNames(Player& player);

  // A press of any mouse button on `row` (-1 below the last row): selects it, and allows
  // the popup menu only for a row.
  void MouseDown(int32_t row);
  bool PopupAllowed() const { return popupAllowed_; }

  // Before the popup menu opens: whether "Restore name" is shown (unchanged when no row is
  // selected).
  void MenuPopup();
  bool RestoreVisible() const { return restoreVisible_; }

  // The name the rename box starts with; nullopt when no row is selected.
  std::optional<std::string> RenameStart() const;
  // The rename box closed with `name` (its initial text on Cancel), made one line as
  // OneLineName does. When onChanged fails,
  // the row gets back the name it had, which is the one the file still holds, and the
  // error goes on to the caller.
  void Rename(const std::string& name);
  void Restore();

  // The pointer moved over `row` (-1 for none). When the hint is to be prepared anew,
  // returns the tooltip text: the default name for a renamed row, empty for none.
  std::optional<std::string> MouseMove(int32_t row);
  int32_t LastHintIndex() const { return lastHintIndex_; }

  // Called after every rename or restore with the rows to write: those renamed or
  // restored since the last write, so that the names reach the settings file at once and
  // a second program writing the same file keeps the rows only it changed. Throws
  // std::runtime_error, naming the file, when they cannot be written.
  std::function<void(const std::vector<int32_t>& rows)> onChanged;

  // The player's names are those of the settings file (just read, or written elsewhere).
  void MarkSaved();
  // At close: writes the rows whose names differ from the ones last read or written, and
  // only when there are any, so that a file that cannot be written keeps no one from
  // closing the window when it has nothing to lose.
  void SaveAtClose();

private:
  void SetName(int32_t row, const std::string& name);
  void Save();
  std::vector<int32_t> RowsToWrite() const;

  Player& player_;
  bool popupAllowed_ = false;
  bool restoreVisible_ = true;
  int32_t lastHintIndex_ = -1;
  std::vector<std::string> savedNames_;
  std::vector<bool> changed_; // per row: renamed or restored since the last write
};

} // namespace orvalis
