// The Qt window's menus are the one list both windows build theirs from: an item that one
// window has and the other not fails here or in the Windows window's test of the same.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <string>
#include <vector>

#include "TrackHarness.h"
#include "player/MenuItems.h"
#include "player/TrackNames.h"
#include "ui/uPlayer.h"

namespace orvalis::testing {
namespace {

// Each item as "menu/text", checkable ones marked [x], a separator before one as "-".
std::vector<std::string> Listed(std::span<const MenuItem> items) {
  std::vector<std::string> lines;
  for (const MenuItem& item : items) {
    if (item.separatorBefore)
      lines.push_back("-");
    lines.push_back(std::string(item.menu ? item.menu : "") + "/" + item.text +
                    (item.checkable ? " [x]" : ""));
  }
  return lines;
}

void Shown(const QString& menu, const QList<QAction*>& actions, std::vector<std::string>& lines) {
  for (const QAction* action : actions) {
    if (action->isSeparator()) {
      lines.push_back("-");
      continue;
    }
    lines.push_back(menu.toStdString() + "/" + action->text().toStdString() +
                    (action->isCheckable() ? " [x]" : ""));
  }
}

TEST(MenuList, TheQtWindowsMenusAreTheList) {
  TrackHarness h;
  TrackNames names{h.player};
  TPlayerForm form{h.engine, h.player, names, TPlayerForm::Hooks{}};
  std::vector<std::string> bar;
  for (const QAction* menu : form.menuBar()->actions())
    Shown(menu->text(), menu->menu()->actions(), bar);
  EXPECT_EQ(bar, Listed(MainMenuItems()));
  std::vector<std::string> popup;
  Shown("", form.TrackMenu->actions(), popup);
  EXPECT_EQ(popup, Listed(TrackMenuItems()));
}

} // namespace
} // namespace orvalis::testing
