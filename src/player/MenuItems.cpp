/*
 * Holds the entries of the menu bar and the popup menu as constant tables and hands them out as
 * spans, which stay valid for the whole run.
 */
#include "player/MenuItems.h"

namespace orvalis {

namespace {

// The values after the text are checkable, separatorBefore and ctrlKey, so Quit gets a separator
// and Ctrl+Q.
constexpr MenuItem kMainMenu[] = {
    {miExport, "&File", "&Export..."},
    {miQuit, "&File", "&Quit", false, true, 'Q'},
    {miAutoAdvance, "&Options", "&Auto advance", true},
    {miShowStems, "&Options", "Show &stems", true},
    {miNewPerformance, "&Options", "A new &performance at each start", true},
    {miAbout, "&Help", "&About..."},
};

constexpr MenuItem kTrackMenu[] = {
    {miRename, nullptr, "Rename..."},
    {miRestoreName, nullptr, "Restore name"},
};

} // namespace

std::span<const MenuItem> MainMenuItems() {
  return kMainMenu;
}

std::span<const MenuItem> TrackMenuItems() {
  return kTrackMenu;
}

} // namespace orvalis
