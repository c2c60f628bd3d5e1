#pragma once

#include <cstdint>
#include <span>

namespace orvalis {

// The items of the main window's menus and of the track list's popup menu, in their order,
// as every window builds its menus: an item added here shows in both windows, each of which
// maps every item to its own handler.
enum MenuItemId : uint8_t {
  miExport,
  miQuit,
  miAutoAdvance,
  miShowStems,
  miNewPerformance,
  miAbout,
  miRename,
  miRestoreName,
  miItems // their number
};

struct MenuItem {
  MenuItemId id;
  const char* menu; // the title of the menu bar's menu it is in; nullptr in the popup menu
  const char* text; // with & before the letter that chooses it
  bool checkable = false;
  bool separatorBefore = false;
  char ctrlKey = 0; // with Ctrl, the key that chooses it anywhere in the main window
};

// The main window's menu bar, menu after menu.
std::span<const MenuItem> MainMenuItems();
// The track list's popup menu.
std::span<const MenuItem> TrackMenuItems();

} // namespace orvalis
