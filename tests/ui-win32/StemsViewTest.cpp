// The Windows stems view in the test's own process, on the simulated clock: its list view's
// rows against the snapshot's lanes.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "TrackHarness.h"
#include "player/StemsSnapshot.h"
#include "player/StemsTable.h"
#include "ui-win32/ResourceIds.h"
#include "ui-win32/StemsView.h"
#include "ui-win32/WideText.h"
#include "ui-win32/uPlayer.h"

namespace orvalis::testing {
namespace {

std::string Cell(HWND list, int row, int column) {
  wchar_t text[256] = {};
  ListView_GetItemText(list, row, column, text, 256);
  return Narrow(text);
}

std::string Text(HWND control) {
  wchar_t text[256] = {};
  GetWindowTextW(control, text, 256);
  return Narrow(text);
}

struct StemsViewTest : ::testing::Test {
  StemsViewTest() {
    INITCOMMONCONTROLSEX controls{sizeof controls,
                                  ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    h.AddAllStems(4.0, 20.0, {}, {"MA_M2_seagull2"});
  }
  HWND Lanes() { return form.StemsView().Lanes(); }

  TrackHarness h;
  std::vector<bool> saves;
  TPlayerForm form{GetModuleHandleW(nullptr), h.engine, h.player, h.program.names,
                   TPlayerForm::Hooks{.saveShowStems = [this](bool shown) {
                     saves.push_back(shown);
                     return Status();
                   }}};
};

// Over two minutes of MA_M2 every lane of the snapshot has its row, showing what the table
// says of it, and a row keeps its place while its voice lives.
TEST_F(StemsViewTest, RowsAreTheSnapshotsLanes) {
  EXPECT_FALSE(form.StemsView().Watching());
  h.Play(10);
  h.RunSeconds(1);
  SendMessageW(form.Handle(), WM_COMMAND, IDM_SHOW_STEMS, 0); // Options > Show stems
  EXPECT_TRUE(form.StemsView().Watching());
  EXPECT_EQ(saves, std::vector<bool>{true});
  size_t checked = 0;
  std::string top;
  for (int second = 0; second < 120; ++second) {
    h.RunSeconds(1);
    form.StemsView().Refresh();
    const StemsSnapshot snapshot = TakeStemsSnapshot(h.engine, h.player);
    const HWND list = Lanes();
    ASSERT_EQ(ListView_GetItemCount(list), static_cast<int>(snapshot.lanes.size()));
    for (const StemLane& lane : snapshot.lanes) {
      int row = -1;
      for (int i = 0; i < ListView_GetItemCount(list) && row < 0; ++i)
        if (Cell(list, i, scStem) == lane.stem &&
            Cell(list, i, scState) == StemsCell(lane, scState))
          row = i;
      ASSERT_GE(row, 0) << lane.stem;
      for (int column = 0; column < scColumns; ++column)
        EXPECT_EQ(Cell(list, row, column), StemsCell(lane, column)) << lane.stem;
      ++checked;
    }
    // The pad, the first voice, holds the top row while it plays.
    if (second == 0 && ListView_GetItemCount(list) > 0)
      top = Cell(list, 0, scStem);
    if (!top.empty() && ListView_GetItemCount(list) > 0) {
      EXPECT_EQ(Cell(list, 0, scStem), top);
    }
    EXPECT_EQ(Text(GetDlgItem(form.StemsView().Handle(), IDC_STEMS_TRACK)), "MA_M2 (row 10)");
    EXPECT_EQ(Text(GetDlgItem(form.StemsView().Handle(), IDC_STEMS_STAGE)),
              StemsStageLine(snapshot));
  }
  EXPECT_GT(checked, 120u);
  SendMessageW(form.StemsView().Handle(), WM_CLOSE, 0, 0); // its close box
  EXPECT_FALSE(form.StemsView().Watching());
  EXPECT_EQ(saves, (std::vector<bool>{true, false}));
}

// A pause stops the frames, so the view shows it at once.
TEST_F(StemsViewTest, ShowsAPauseAtOnce) {
  form.ShowStems(true);
  EXPECT_TRUE(saves.empty()); // shown from the settings, not saved again
  h.Play(10);
  h.RunSeconds(3);
  SendMessageW(form.Handle(), WM_COMMAND, IDC_PAUSE_BUTTON, 0);
  EXPECT_EQ(Text(GetDlgItem(form.StemsView().Handle(), IDC_STEMS_STAGE)).rfind("paused", 0), 0u);
}

TEST_F(StemsViewTest, TheTitleNamesThePerformance) {
  h.engine.PerformanceNumber = 4000000123u;
  form.ShowStems(true);
  EXPECT_EQ(Text(form.StemsView().Handle()), "Stems, performance 4000000123");
}

} // namespace
} // namespace orvalis::testing
