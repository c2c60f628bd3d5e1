// What the player remembers between runs, as the program wires it: every way out writes
// the view state, and the next start shows it again.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "Patience.h"
#include "TempFolder.h"
#include "TrackHarness.h"
#include "player/ViewSettings.h"
#include "ui/CloseOnSignals.h"
#include "ui/StemsView.h"
#include "ui/uPlayer.h"

namespace orvalis::testing {
namespace {

int SelectedRowShown(const QListWidget& list) {
  const QList<QListWidgetItem*> selected = list.selectedItems();
  return selected.isEmpty() ? -1 : list.row(selected.first());
}

// One run of the program on the settings below `home`, started as the program starts.
struct ProgramRun {
  explicit ProgramRun(Environment settings) : env(std::move(settings)) {
    form.RestoreView(h.program.view);
    form.show();
    form.FormCreate();
    form.ShowStems(h.program.view.stemsShown);
  }

  Environment env;
  TrackHarness h;
  // Before the window is made, as the program does it.
  bool settingsRead = [this] {
    h.program.KeepNamesIn(env);
    h.program.RememberViewIn(env);
    return true;
  }();
  int quits = 0;
  TPlayerForm form{
      h.engine, h.player, h.program.names,
      TPlayerForm::Hooks{
          .closing = [this] { h.program.End(); },
          .quit = [this] { ++quits; },
          .saveShowStems = [this](bool shown) { return SaveShowStems(env, shown); },
          .saveView = [this](const ViewState& view) { return h.program.SaveView(view); },
      }};
};

struct RememberedViewTest : ::testing::Test {
  TempFolder home;
  Environment env{{"XDG_DATA_HOME", home.Utf8()}};
};

// The first start selects and shows MENU, so Play plays it at once.
TEST_F(RememberedViewTest, TheFirstStartSelectsTheFirstRowAndPlayPlaysIt) {
  ProgramRun run(env);
  EXPECT_EQ(run.h.player.SelectedRow(), 0);
  EXPECT_EQ(SelectedRowShown(*run.form.TrackList), 0);
  EXPECT_EQ(run.form.VolumeBar->value(), 10000);
  run.form.PlayButton->click();
  EXPECT_EQ(run.h.player.CurrentTrack(), 0);
  EXPECT_TRUE(run.form.StopButton->isEnabled());
}

TEST_F(RememberedViewTest, EveryWayOutWritesTheStateAndTheNextStartShowsIt) {
  struct Exit {
    const char* what;
    std::function<void(ProgramRun&)> leave;
  };
  const Exit exits[] = {
      {"the close box", [](ProgramRun& run) { EXPECT_TRUE(run.form.close()); }},
      {"File > Quit",
       [](ProgramRun& run) {
         run.form.QuitItem->trigger();
         EXPECT_EQ(run.quits, 1);
       }},
      {"SIGTERM",
       [](ProgramRun& run) {
         const CloseOnSignals closeOnSignals(&run.form);
         std::raise(SIGTERM);
         EXPECT_TRUE(QTest::qWaitFor([&] { return !run.form.isVisible(); }, kPatienceMs));
       }},
  };
  for (const Exit& exit : exits) {
    SCOPED_TRACE(exit.what);
    TempFolder folder;
    const Environment settings{{"XDG_DATA_HOME", folder.Utf8()}};
    {
      ProgramRun first(settings);
      first.form.VolumeBar->setValue(7000);
      first.h.player.SelectRow(10);
      first.form.Refresh();
      first.form.AutoAdvanceItem->trigger();
      first.form.move(50, 40);
      first.form.resize(300, 500);
      first.form.ShowStemsItem->trigger();
      first.form.StemsView->move(360, 40);
      exit.leave(first);
    }
    ProgramRun second(settings);
    EXPECT_EQ(second.form.VolumeBar->value(), 7000);
    EXPECT_EQ(second.h.audio.globalVolume, 7000u);
    EXPECT_EQ(second.h.player.SelectedRow(), 10);
    EXPECT_EQ(SelectedRowShown(*second.form.TrackList), 10);
    EXPECT_TRUE(second.form.AutoAdvanceItem->isChecked());
    EXPECT_TRUE(second.h.player.AutoAdvanceChecked());
    EXPECT_EQ(second.form.pos(), QPoint(50, 40));
    EXPECT_EQ(second.form.size(), QSize(300, 500));
    EXPECT_TRUE(second.form.StemsView->isVisible());
    EXPECT_TRUE(second.form.ShowStemsItem->isChecked());
    EXPECT_EQ(second.form.StemsView->pos(), QPoint(360, 40));
  }
}

// A place no screen shows (a screen since unplugged) leaves the window where it opens.
TEST_F(RememberedViewTest, APlaceOffEveryScreenIsNotRestored) {
  ViewState view;
  view.window = WindowPlace{5000, 4000, 300, 500};
  ASSERT_EQ(SaveViewState(env, view).Error(), "");
  ProgramRun run(env);
  EXPECT_EQ(run.form.pos(), QPoint(184, 128));
  EXPECT_NE(run.form.size(), QSize(300, 500));
}

} // namespace
} // namespace orvalis::testing
