// The Windows window's menus are the one list both windows build theirs from: an item that
// one window has and the other not fails here or in the Qt window's test of the same. The
// window is made in the test's own process.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "TrackHarness.h"
#include "player/MenuItems.h"
#include "ui-win32/WideText.h"
#include "ui-win32/uPlayer.h"

namespace orvalis::testing {
namespace {

// Each item as "menu/text", with its Ctrl key after a tab as a Win32 menu shows it, a
// separator before one as "-". (A Win32 menu item is not marked checkable until it is
// checked.)
std::vector<std::string> Listed(std::span<const MenuItem> items) {
  std::vector<std::string> lines;
  for (const MenuItem& item : items) {
    if (item.separatorBefore)
      lines.push_back("-");
    lines.push_back(std::string(item.menu) + "/" + item.text +
                    (item.ctrlKey != 0 ? std::string("\tCtrl+") + item.ctrlKey : ""));
  }
  return lines;
}

std::string ItemText(HMENU menu, UINT position) {
  wchar_t text[128] = {};
  GetMenuStringW(menu, position, text, 128, MF_BYPOSITION);
  return Narrow(text);
}

TEST(MenuList, TheWindowsWindowsMenusAreTheList) {
  INITCOMMONCONTROLSEX controls{sizeof controls,
                                ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  TrackHarness h;
  TPlayerForm form{GetModuleHandleW(nullptr), h.engine, h.player, h.program.names,
                   TPlayerForm::Hooks{}};
  const HMENU bar = GetMenu(form.Handle());
  ASSERT_NE(bar, nullptr);
  std::vector<std::string> shown;
  for (int i = 0; i < GetMenuItemCount(bar); ++i) {
    const std::string title = ItemText(bar, static_cast<UINT>(i));
    const HMENU menu = GetSubMenu(bar, i);
    for (int j = 0; j < GetMenuItemCount(menu); ++j) {
      MENUITEMINFOW info{};
      info.cbSize = sizeof info;
      info.fMask = MIIM_FTYPE;
      GetMenuItemInfoW(menu, static_cast<UINT>(j), TRUE, &info);
      shown.push_back((info.fType & MFT_SEPARATOR) != 0
                          ? "-"
                          : title + "/" + ItemText(menu, static_cast<UINT>(j)));
    }
  }
  EXPECT_EQ(shown, Listed(MainMenuItems()));
}

} // namespace
} // namespace orvalis::testing
